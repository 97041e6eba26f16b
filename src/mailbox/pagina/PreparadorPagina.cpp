#include "mailbox/pagina/PreparadorPagina.h"

#include <libxml/parser.h>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <new>

#include "mailbox/pagina/SaneadorHtml.h"
#include "workstation/MemoriaAjena.h"

namespace {
// The threads pages are made in, shared by every pane. A dropped page still being made keeps
// its thread until it ends, so there are a few more than one: the newest request does not wait
// behind the pages of messages the user only passed over.
QThreadPool* hilos() {
    static QPointer<QThreadPool> grupo;
    if (!grupo) {
        // libxml2 sets up its shared tables once, here on the window's thread, before any
        // thread of the pool parses a page.
        xmlInitParser();
        // Owned by the application, which waits for the pages under way when it ends.
        grupo = new QThreadPool(QCoreApplication::instance());
        grupo->setObjectName(QStringLiteral("paginasMensajes"));
        grupo->setMaxThreadCount(4);
    }
    return grupo;
}
}  // namespace

PreparadorPagina::PreparadorPagina(QObject* parent) : QObject(parent) {}

PreparadorPagina& PreparadorPagina::deRedaccion() {
    static QPointer<PreparadorPagina> preparador;
    if (!preparador) preparador = new PreparadorPagina(QCoreApplication::instance());
    return *preparador;
}

PreparadorPagina::~PreparadorPagina() { cancelar(); }

void PreparadorPagina::preparar(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& carpeta,
                                std::function<void(const QByteArray&)> alTerminar) {
    preparar(
        [formato, cuerpo, carpeta](MemoriaAjena::Reserva& memoria) {
            // What it holds as it goes: the body it reads, what it makes of it (an RTF's document),
            // the page's markup once made, then the page's bytes.
            memoria.sumar(cuerpo.size() * qint64(sizeof(QChar)));
            try {
                const QString html = PaginaMensaje::html(formato, cuerpo, carpeta, &memoria);
                memoria.sumar(html.size() * qint64(sizeof(QChar)));
                QByteArray bytes = PaginaMensaje::bytesPagina(html);
                memoria.sumar(bytes.size());
                return bytes;
            } catch (const std::bad_alloc&) {
                // A body this machine cannot hold is named in the pane, never the end of the program.
                return PaginaMensaje::bytesPagina(SaneadorHtml::textoComoHtml(
                    QStringLiteral("Este mensaje no se pudo mostrar: falta memoria. El mensaje guardado no cambió.")));
            }
        },
        std::move(alTerminar));
}

void PreparadorPagina::preparar(std::function<QByteArray(MemoriaAjena::Reserva&)> trabajo,
                                std::function<void(const QByteArray&)> alTerminar) {
    cancelar();
    auto* vigilante = new QFutureWatcher<QByteArray>(this);
    actual_ = vigilante;
    connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, alTerminar = std::move(alTerminar)] {
        vigilante->deleteLater();
        if (actual_ != vigilante) return;
        actual_ = nullptr;
        const QByteArray hecho = vigilante->result();
        if (alTerminar) {
            alTerminar(hecho);
        } else {
            Q_EMIT lista(hecho);
        }
    });
    // A page dropped while it is made goes on to its end, holding what it holds: declared for
    // as long as it runs, whoever waits for it.
    vigilante->setFuture(QtConcurrent::run(hilos(), [trabajo = std::move(trabajo)] {
        MemoriaAjena::Reserva reserva;
        return trabajo(reserva);
    }));
}

void PreparadorPagina::cancelar() {
    if (!actual_) return;
    // A page not yet started is never made; one under way ends and is dropped.
    actual_->cancel();
    actual_ = nullptr;
}
