#include "htmleditor/HtmlEditor.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <new>
#include <vector>

#include "commontools/EscrituraArchivo.h"
#include "htmleditor/CompactHtml.h"
#include "htmleditor/EditorScripts.h"
#include "motorweb/CargaMotorWeb.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"
#include "motorweb/TextoPagina.h"
#include "richtext/RichTextBox.h"
#include "workstation/MemoriaAjena.h"

namespace {

const QString kNoRespondio = QStringLiteral(
    "El editor del mensaje no respondió en %1 segundos: el mensaje no se envió. "
    "Intente enviarlo de nuevo.");

// What every script of ours that places or moves the caret needs in the page, put there once
// (scripts/prepare.js), ahead of the script that needs it.
QString preparar() {
    return EditorScripts::call(QStringLiteral("prepare"), {EditorScripts::literal(RichTextBox::kAvisoPegadoRetenido)});
}

using EditorScripts::literal;

}  // namespace

std::function<QString(const QString&)>& HtmlEditor::paraMostrarPegado() {
    static std::function<QString(const QString&)> limpieza;
    return limpieza;
}

const QString HtmlEditor::kPreparandoPegado = QStringLiteral("Preparando lo pegado…");

const QString HtmlEditor::kPaginaRehecha =
    QStringLiteral("La página del mensaje se cerró y se volvió a armar con lo escrito hasta ese momento.");

HtmlEditor::HtmlEditor(QWidget* parent)
    : QWidget(parent),
      host_(new EngineHost(EngineHost::Uso::Edicion, this)),
      modelo_(QStringLiteral("buzonpieza") + QUuid::createUuid().toString(QUuid::Id128)),
      lectura_(new QTimer(this)),
      lineaRehecha_(new QLabel(kPaginaRehecha, this)),
      lineaPegado_(new QLabel(this)) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    lineaRehecha_->setObjectName(QStringLiteral("paginaRehecha"));
    lineaRehecha_->setTextFormat(Qt::PlainText);
    lineaRehecha_->setWordWrap(true);
    lineaRehecha_->hide();
    capa->addWidget(lineaRehecha_);
    lineaPegado_->setObjectName(QStringLiteral("preparandoPegado"));
    lineaPegado_->setTextFormat(Qt::PlainText);
    lineaPegado_->setWordWrap(true);
    lineaPegado_->hide();
    capa->addWidget(lineaPegado_);
    capa->addWidget(host_, 1);
    setFocusPolicy(Qt::StrongFocus);
    // The page is read when it says something changed (model-read.js), at most once a kLecturaMs.
    lectura_->setSingleShot(true);
    connect(lectura_, &QTimer::timeout, this, [this] { leerModelo(false); });
    host_->setCrearAlMostrar(true);
    host_->alCrearVista = [this](VistaWeb* vista) {
        setFocusProxy(vista->widget());
        vista->setEdicion(edicion_);
        // Each page counts the keys it takes from its start (key-count.js).
        vista->setGuionAlCrear(EditorScripts::call(QStringLiteral("key-count"), {}));
        // The keys reach the widget the engine makes inside its view for each page.
        vista->widget()->installEventFilter(this);
        for (QWidget* hijo : vista->widget()->findChildren<QWidget*>()) hijo->installEventFilter(this);
        vista->alMensaje = [this](const QString& mensaje) {
            if (mensaje == modelo_.mark() + QStringLiteral(":cambio")) avisoCambio();
        };
    };
    // Made again after the host's report has returned: the host is still handling the drop.
    host_->alPerderPagina = [this] {
        detenerPorPerdida();
        QTimer::singleShot(0, this, [this] { rehacerPagina(); });
    };
    host_->alCargar = [this](bool ok) {
        // A new page starts without the head the page before had.
        encabezadoPuesto_ = false;
        encabezadoFijo_.clear();
        if (host_->sinMotor()) {
            setFocusProxy(host_->cajaTexto());
            aplicarSoloLectura();
        }
        cargada_ = true;
        // What the page holds as it comes is the model's start; from then on it is read as it is
        // written.
        if (ok && vista()) {
            const QString cursor = modelo_.caretScript();
            // A page made again has the engine's caret until reponer puts the user's back.
            leerModelo(true, rehaciendo_);
            vista()->ejecutar(preparar() + QStringLiteral("document.querySelectorAll('[data-buzon-retenido]').length"),
                              [this, vivo = vivo_, generacion = generacion_](const QVariant& v) {
                                  if (*vivo && generacion == generacion_ && v.isValid()) retenidos_ = v.toInt();
                              });
            if (rehaciendo_) reponer(cursor);
        }
        Q_EMIT Finalizado(pagina_);
    };
    // A link in the page being written is text to edit, never a place to go.
    host_->alEnlace = [](const QUrl&) {};
}

HtmlEditor::~HtmlEditor() { *vivo_ = false; }

VistaWeb* HtmlEditor::vista() const { return host_->vista(); }

bool HtmlEditor::sinMotor() const { return host_->sinMotor(); }

bool HtmlEditor::motorDisponible() { return vista() || crearVista(); }

QString HtmlEditor::textoPlano() const { return host_->cajaTexto() ? host_->cajaTexto()->Text() : QString(); }

void HtmlEditor::setTextoSoloLectura(bool soloLectura) {
    textoSoloLectura_ = soloLectura;
    aplicarSoloLectura();
}

void HtmlEditor::aplicarSoloLectura() { host_->setCajaSoloLectura(textoSoloLectura_); }

bool HtmlEditor::paginaEnPantalla() const { return host_->paginaEnPantalla(); }

bool HtmlEditor::cargarPagina(const QUrl& pagina) {
    bool ok = true;
    QString archivo;
    if (pagina.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0) {
        // The engine reads no resources of the program: the page is copied to a file of its own.
        QFile recurso(QLatin1Char(':') + pagina.path());
        archivo = host_->paginaPropia();
        ok = recurso.open(QIODevice::ReadOnly) && CommonTools::EscribirArchivo(archivo, recurso.readAll());
    } else if (pagina.isLocalFile() && QFileInfo(pagina.toLocalFile()).isFile()) {
        archivo = pagina.toLocalFile();
    } else {
        ok = false;
    }
    if (!ok) {
        archivo = host_->paginaPropia();
        CommonTools::EscribirArchivo(archivo, QByteArrayLiteral("<html><head></head><body></body></html>"));
    }
    const QFileInfo info(archivo);
    pagina_ = QUrl::fromLocalFile(info.absoluteFilePath());
    // The editor's own copy reads nothing beside it; a message's page reads its folder.
    carpeta_ = archivo == host_->paginaPropia() ? QString() : info.absolutePath() + QLatin1Char('/');
    cargada_ = false;
    ++generacion_;
    ++cargas_;
    modelo_.clear();
    reiniciarTeclas();
    rehechas_ = 0;
    lineaRehecha_->hide();
    host_->mostrar(pagina_, carpeta_);
    return ok;
}

void HtmlEditor::avisoCambio() {
    if (lectura_->isActive()) return;
    const qint64 desde = ultimaLectura_.isValid() ? ultimaLectura_.elapsed() : kLecturaMs;
    lectura_->start(int(std::max<qint64>(0, kLecturaMs - desde)));
}

void HtmlEditor::leerModelo(bool siempre, bool enCursorAnterior) {
    if (!vista() || !cargada_ || !host_->paginaEnPantalla()) return;
    ultimaLectura_.start();
    vista()->ejecutar(modelo_.readScript(siempre, enCursorAnterior),
                      [this, vivo = vivo_, generacion = generacion_, siempre](const QVariant& leido) {
                          // A page dropped hands its pending answers over empty; a page asked for since is another.
                          if (!*vivo || generacion != generacion_ || !host_->paginaEnPantalla()) return;
                          if (!modelo_.take(leido)) return;
                          if (modelo_.lastReadWritten()) {
                              if (!siempre) rehechas_ = 0;
                              Q_EMIT escrito();
                          }
                          // The keys the page had taken when read are in the model now.
                          while (!sinLeer_.empty() && sinLeer_.front().first <= modelo_.keysRead())
                              sinLeer_.pop_front();
                      });
}

void HtmlEditor::rehacerPagina() {
    if (host_->paginaEnPantalla()) return;
    // A page not made again leaves its keys to a send, which reads them from the model.
    abandonada_ = true;
    // A page stopped for its drawing would draw again: its notice stays, and what was written
    // waits in the model for a send.
    if (modelo_.isEmpty() || host_->sinMotor() || host_->detenidaPorDibujo() || rehechas_ >= kRehechasSeguidas) return;
    ++rehechas_;
    // The page is written as UTF-8 whatever its own head says (the first declaration counts),
    // in this editor's own file, and reads its pictures where the page asked for stood: the
    // addresses the page writes stay as they were, and the send resolves them as before. What is
    // added here is the engine's alone and is never read back.
    QString cabeza = QStringLiteral("<meta data-buzon-rehecha charset=\"utf-8\">");
    if (!carpeta_.isEmpty()) {
        cabeza += QStringLiteral("<base data-buzon-rehecha href=\"%1\">")
                      .arg(QUrl::fromLocalFile(carpeta_).toString(QUrl::FullyEncoded).toHtmlEscaped());
    }
    const QString archivo = host_->paginaPropia();
    // The declaration first: anything ahead of it would set the page in quirks mode.
    if (!CommonTools::EscribirArchivo(archivo, (modelo_.doctype() + cabeza + modelo_.page()).toUtf8())) return;
    abandonada_ = false;
    ++generacion_;
    cargada_ = false;
    guion_ = false;
    lineaRehecha_->show();
    host_->mostrar(QUrl::fromLocalFile(archivo), carpeta_);
}

QString HtmlEditor::paginaEscrita() const {
    if (modelo_.isEmpty()) return {};
    return modelo_.doctype() + QStringLiteral("<meta charset=\"utf-8\">") + modelo_.pageToLoad();
}

bool HtmlEditor::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::ChildAdded:
            if (auto* hijo = qobject_cast<QWidget*>(static_cast<QChildEvent*>(evento)->child()))
                hijo->installEventFilter(this);
            break;
        case QEvent::ShortcutOverride:
            // The engine takes an editing key (Ctrl+V, Ctrl+Z) at this step and runs its command
            // with the next key it gets: a key the editor takes must not reach it here either.
            // Accepted, the key still comes as a key press, where it is taken.
            if (tomarTecla(*static_cast<QKeyEvent*>(evento), false)) {
                evento->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(evento);
            if (tomarTecla(*k, true)) return true;
            // What the page is given and no read of it has shown yet is kept, to give again to a
            // page made again: only the keys that write, as the page counts them.
            const bool escribe =
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                ((k->text().size() == 1 && k->text().at(0).isPrint()) ||
                 (k->text().size() == 2 && k->text().at(0).isHighSurrogate()) || k->key() == Qt::Key_Backspace ||
                 k->key() == Qt::Key_Delete || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
            if (escribe && objeto == superficie()) sinLeer_.emplace_back(++dadas_, tecla(*k));
            break;
        }
        case QEvent::KeyRelease:
            // What a key wrote reaches the model when the page says it changed.
            if (detenidas()) return true;
            break;
        case QEvent::FocusIn: conFoco_ = true; break;
        case QEvent::FocusOut: {
            // The keyboard left for another widget of the window (a page lost takes it from
            // every widget, and a window put behind keeps it for when it comes to the front).
            const QWidget* ahora = QApplication::focusWidget();
            if (ahora && !isAncestorOf(ahora) && ahora->window() == window()) conFoco_ = false;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* m = static_cast<QMouseEvent*>(evento);
            // The middle button pastes the primary selection inside the engine, past every key
            // of ours: the engine never sees it, and the release pastes as Ctrl+V does, where it
            // was clicked.
            if (m->button() == Qt::MiddleButton && vista()) {
                if (evento->type() == QEvent::MouseButtonRelease && QGuiApplication::clipboard()->supportsSelection())
                    pegar(QGuiApplication::clipboard()->mimeData(QClipboard::Selection), m->position().toPoint());
                return true;
            }
            if (evento->type() == QEvent::MouseButtonPress) seleccionoTodo_ = false;
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // What is dropped is pasted where it lands, as Ctrl+V pastes; never the engine's.
            auto* d = static_cast<QDropEvent*>(evento);
            const QMimeData* datos = d->mimeData();
            if (!vista() || !edicion_ || !datos || !(datos->hasHtml() || datos->hasText())) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            if (evento->type() == QEvent::Drop) pegar(datos, d->position().toPoint());
            return true;
        }
        default: break;
    }
    return QWidget::eventFilter(objeto, evento);
}

HtmlEditor::Tecla HtmlEditor::tecla(const QKeyEvent& k) {
    return Tecla{k.key(),  k.modifiers(),   k.nativeScanCode(), k.nativeVirtualKey(), k.nativeModifiers(),
                 k.text(), k.isAutoRepeat()};
}

bool HtmlEditor::tomarTecla(const QKeyEvent& k, bool actuar) {
    const int key = k.key();
    const bool modificador = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                             key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (detenidas()) {
        // Held back only what writes or moves in the page: a command of the window (F2, Escape)
        // is the window's, now.
        const bool control = k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool dePagina = (!control && !k.text().isEmpty() && k.text().at(0).isPrint()) ||
                              key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
                              key == Qt::Key_Enter || key == Qt::Key_Left || key == Qt::Key_Right ||
                              key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
                              key == Qt::Key_PageUp || key == Qt::Key_PageDown || k.matches(QKeySequence::Paste) ||
                              k.matches(QKeySequence::Undo) || k.matches(QKeySequence::Redo) ||
                              k.matches(QKeySequence::SelectAll) || k.matches(QKeySequence::Cut);
        if (!dePagina) return false;
        if (actuar) cola_.push_back(tecla(k));
        return true;
    }
    if (!vista() || !edicion_) return false;
    bool tomada = false;
    if (k.matches(QKeySequence::Paste)) {
        // Every paste is the program's: the page refuses the engine's own (prepare.js).
        if (actuar) pegar(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard), std::nullopt);
        tomada = true;
    } else if (retenidos_ > 0 && k.matches(QKeySequence::Undo)) {
        if (actuar) porGuion(EditorScripts::call(QStringLiteral("undo")));
        tomada = true;
    } else if (retenidos_ > 0 && (key == Qt::Key_Backspace || key == Qt::Key_Delete) &&
               !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (actuar) {
            porGuion(EditorScripts::call(QStringLiteral("erase"),
                                         {key == Qt::Key_Backspace ? QStringLiteral("true") : QStringLiteral("false"),
                                          seleccionoTodo_ ? QStringLiteral("true") : QStringLiteral("false")}));
        }
        tomada = true;
    }
    if (actuar && !modificador) seleccionoTodo_ = k.matches(QKeySequence::SelectAll);
    return tomada;
}

void HtmlEditor::porGuion(const QString& script) {
    guion_ = true;
    correrGuion(script, 0);
}

void HtmlEditor::correrGuion(const QString& script, int intentos) {
    if (!vista()) return;
    // The keys reach the page apart from our scripts, and may come after a script asked later:
    // the script waits until the page has taken every key that writes given before it (a short
    // while at most).
    const auto alCorrer = [this, vivo = vivo_, generacion = generacion_](const QVariant& v) {
        // A page made since has its own keys: the lost page's answer is nobody's.
        if (!*vivo || generacion != generacion_) return;
        guion_ = false;
        if (v.isValid()) retenidos_ = v.toInt();
        QTimer::singleShot(0, this, [this] { leerModelo(false); });
        soltarCola();
    };
    vista()->ejecutar(QStringLiteral("(window.buzonTeclas || 0) >= %1").arg(dadas_),
                      [this, vivo = vivo_, generacion = generacion_, script, intentos, alCorrer](const QVariant& v) {
                          if (!*vivo || generacion != generacion_ || !vista()) return;
                          if (v.isValid() && !v.toBool() && intentos < kEsperasTeclas) {
                              QTimer::singleShot(kEsperaTeclasMs, this,
                                                 [this, script, intentos] { correrGuion(script, intentos + 1); });
                              return;
                          }
                          vista()->ejecutar(script, alCorrer);
                      });
}

QWidget* HtmlEditor::superficie() const {
    if (!vista()) return nullptr;
    QWidget* v = vista()->widget();
    return v->focusProxy() ? v->focusProxy() : v;
}

void HtmlEditor::soltarCola() {
    // A paste prepared goes in before the keys typed after it.
    if (!rehaciendo_ && !guion_ && !pendientes_.empty()) {
        const QString guion = pendientes_.front();
        pendientes_.pop_front();
        porGuion(guion);
        return;
    }
    // Each key as the application gives it: the step where shortcuts are taken, then the key.
    // A key that holds the keys back again (a command of ours) leaves the rest waiting behind it.
    while (!detenidas() && !cola_.empty()) {
        QWidget* destino = superficie();
        if (!destino) return;
        const Tecla t = cola_.front();
        cola_.pop_front();
        for (const QEvent::Type tipo : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent k(tipo, t.key, t.modificadores, t.codigo, t.virtual_, t.modificadoresNativos, t.texto,
                        t.repetida);
            QCoreApplication::sendEvent(destino, &k);
        }
    }
}

void HtmlEditor::detenerPorPerdida() {
    rehaciendo_ = true;
    // What the lost page took and no read showed comes first, then what waited already.
    for (auto it = sinLeer_.rbegin(); it != sinLeer_.rend(); ++it) cola_.push_front(it->second);
    sinLeer_.clear();
    dadas_ = 0;
    // The engine's view gives the keyboard up with the page, and takes and drops it again while
    // it is made: the editor itself holds it meanwhile, so what is typed comes here and waits. A
    // window behind another keeps where its keyboard is for when it comes to the front.
    const QWidget* foco = window()->focusWidget();
    if (conFoco_ && (!foco || foco == this || isAncestorOf(foco))) {
        setFocusProxy(nullptr);
        setFocus(Qt::OtherFocusReason);
    }
}

bool HtmlEditor::event(QEvent* evento) {
    // While the page is made again the keys come to the editor itself: kept, or the window's.
    switch (evento->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (tomarTecla(*static_cast<QKeyEvent*>(evento), evento->type() == QEvent::KeyPress)) {
                evento->accept();
                return true;
            }
            break;
        case QEvent::KeyRelease:
            if (detenidas()) return true;
            break;
        default: break;
    }
    return QWidget::event(evento);
}

void HtmlEditor::reponer(const QString& cursor) {
    // The page made again takes the keyboard where it was, if the editor still holds it in its
    // window (a window behind gives it to the page when it comes to the front); the engine hears
    // of it before the caret is put back, and the keys kept come after both.
    if (window()->focusWidget() == this) {
        setFocusProxy(vista()->widget());
        if (QWidget* destino = superficie()) destino->setFocus(Qt::OtherFocusReason);
    } else {
        setFocusProxy(vista()->widget());
    }
    vista()->ejecutar(cursor, [this, vivo = vivo_, generacion = generacion_](const QVariant& v) {
        if (!*vivo || generacion != generacion_) return;
        rehaciendo_ = false;
        soltarCola();
        QTimer::singleShot(0, this, [this] { leerModelo(false); });
    });
}

void HtmlEditor::reiniciarTeclas() {
    cola_.clear();
    sinLeer_.clear();
    dadas_ = 0;
    rehaciendo_ = false;
    abandonada_ = false;
    guion_ = false;
    seleccionoTodo_ = false;
    retenidos_ = 0;
    pendientes_.clear();
}

namespace {

// What a paste becomes, made off the window's thread: the script that gives it to the page, and
// what the model keeps of it.
struct PegadoPreparado {
    QString guion;
    // A paste of markup: shown as `mostrado` (cleaned, or its text when held), sent as `enviado`.
    bool marcado = false;
    bool retenido = false;
    QString mostrado;
    QString enviado;
    // Why it could not be given to the page (Spanish); "" when it was.
    QString rechazo;
};

// The thread pastes are prepared in: one at a time, so they reach the page in the order pasted.
QThreadPool* hilosPegado() {
    static QPointer<QThreadPool> grupo;
    if (!grupo) {
        // Owned by the application, which waits for a paste under way when it ends.
        grupo = new QThreadPool(QCoreApplication::instance());
        grupo->setObjectName(QStringLiteral("pegadosEditor"));
        grupo->setMaxThreadCount(1);
    }
    return grupo;
}

// Runs on a thread of hilosPegado: touches nothing of the editor. The paste rule weighs the
// text (RichTextBox::fitsEditing: plain text, else the markup's own) and the markup, which the
// page maker reads whole: more than HtmlEditor::kMarcadoLimpiable is held as its text, shown
// whole and sent as it was pasted.
PegadoPreparado prepararPegado(const QString& html, const QString& texto, int clave, const QString& x, const QString& y,
                               const std::function<QString(const QString&)>& limpiar) {
    PegadoPreparado hecho;
    // What the paste holds while it is made, so that the pages shown meanwhile are not charged.
    MemoriaAjena::Reserva memoria((html.size() + texto.size()) * qint64(sizeof(QChar)));
    try {
        const bool marcado = !html.isEmpty() && limpiar;
        // Markup offered without its text is weighed (and, unless cleaned, given) by the text it shows.
        const QString visto = texto.isEmpty() ? TextoPagina::deHtml(html) : texto;
        memoria.sumar(texto.isEmpty() ? visto.size() * qint64(sizeof(QChar)) : 0);
        const bool retener =
            !RichTextBox::fitsEditing(visto) || (marcado && html.size() > HtmlEditor::kMarcadoLimpiable);
        hecho.marcado = marcado;
        hecho.retenido = retener;
        const QString numero = marcado ? literal(QString::number(clave)) : QStringLiteral("null");
        if (retener) {
            hecho.mostrado = visto;
            hecho.guion = EditorScripts::call(QStringLiteral("hold"), {literal(visto), numero, x, y});
        } else if (marcado) {
            hecho.mostrado = limpiar(html);
            memoria.sumar(hecho.mostrado.size() * qint64(sizeof(QChar)));
            hecho.guion = EditorScripts::call(QStringLiteral("paste"), {literal(hecho.mostrado), numero, x, y});
        } else {
            hecho.guion = EditorScripts::call(QStringLiteral("paste-text"), {literal(visto), x, y});
        }
        hecho.enviado = html;
        hecho.guion.prepend(preparar());
    } catch (const std::bad_alloc&) {
        hecho = PegadoPreparado{};
        hecho.rechazo = QStringLiteral("No se pudo pegar: falta memoria para prepararlo. El mensaje no cambió.");
    }
    return hecho;
}

}  // namespace

void HtmlEditor::pegar(const QMimeData* datos, std::optional<QPoint> punto) {
    if (!datos || !vista() || !edicion_) return;
    // What the clipboard holds now: it may change while the paste is prepared.
    const QString html = datos->hasHtml() ? datos->html() : QString();
    const QString texto = datos->hasText() ? datos->text() : QString();
    if (html.isEmpty() && texto.isEmpty()) return;
    const int clave = ++pegados_;
    const QString x = punto ? QString::number(punto->x()) : QStringLiteral("null");
    const QString y = punto ? QString::number(punto->y()) : QStringLiteral("null");
    // The keys after the paste wait for it, and a send waits for it too (detenidas).
    ++preparando_;
    lineaPegado_->setText(kPreparandoPegado);
    lineaPegado_->show();
    auto* vigilante = new QFutureWatcher<PegadoPreparado>(this);
    connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, clave, carga = cargas_] {
        vigilante->deleteLater();
        --preparando_;
        const PegadoPreparado hecho = vigilante->result();
        if (!hecho.rechazo.isEmpty()) {
            lineaPegado_->setText(hecho.rechazo);
        } else if (preparando_ == 0) {
            lineaPegado_->hide();
        }
        // A page loaded since (another message) is no place for it.
        if (carga == cargas_ && hecho.rechazo.isEmpty()) {
            // The model keeps what was pasted for the send, and the page shows what the page
            // maker made of it, in a block that says which paste it is.
            if (hecho.marcado) modelo_.addPaste(clave, hecho.mostrado, hecho.enviado, hecho.retenido);
            pendientes_.push_back(hecho.guion);
            Q_EMIT escrito();
        }
        soltarCola();
    });
    vigilante->setFuture(QtConcurrent::run(hilosPegado(), [html, texto, clave, x, y, limpiar = paraMostrarPegado()] {
        return prepararPegado(html, texto, clave, x, y, limpiar);
    }));
}

bool HtmlEditor::crearVista() {
    if (host_->crearVista()) return true;
    error_ = CargaMotorWeb::error();
    return false;
}

void HtmlEditor::setDesignMode(bool activo) {
    edicion_ = activo;
    if (vista()) vista()->setEdicion(activo);
}

void HtmlEditor::ejecutar(const QString& script) {
    if (vista()) vista()->ejecutar(script, {});
}

namespace {
const QString kLeerHtml = QStringLiteral("document.documentElement.outerHTML");
const QString kLeerDocumento = QStringLiteral(
    "[document.documentElement.outerHTML, Array.from(document.images, i => i.getAttribute('src') || '')]");
}  // namespace

void HtmlEditor::leerDocumento(std::function<void(const std::optional<Documento>&)> alTerminar) {
    leer(kLeerDocumento, std::move(alTerminar));
}

void HtmlEditor::leerParaEnviar(const QString& atributo, const QString& marca,
                                std::function<void(const std::optional<Documento>&)> alTerminar) {
    // Keys typed while the page is made again are part of what is sent: the page must have them.
    if (rehaciendo_ || !cola_.empty() || pegando()) {
        enviarTrasTeclas(atributo, marca, std::move(alTerminar), QDeadlineTimer(kEsperaEnvioMs));
        return;
    }
    leerPaginaParaEnviar(atributo, marca, std::move(alTerminar));
}

void HtmlEditor::leerPaginaParaEnviar(const QString& atributo, const QString& marca,
                                      std::function<void(const std::optional<Documento>&)> alTerminar) {
    // Where the engine holds no page (it dropped it, before or during the read), what was written
    // is in the model, and the keys the page took and no read showed wait in the queue.
    const auto delModelo = [this, atributo, marca]() { return delModeloConCola(atributo, marca); };
    if (cargada_ && !host_->paginaEnPantalla() && guardaLoEscrito()) {
        error_.clear();
        alTerminar(delModelo());
        return;
    }
    auto alLeer = [yo = QPointer<HtmlEditor>(this), delModelo,
                   alTerminar = std::move(alTerminar)](const std::optional<Documento>& documento) {
        if (yo && !yo->host_->paginaEnPantalla() && yo->guardaLoEscrito()) {
            yo->error_.clear();
            return alTerminar(delModelo());
        }
        if (!yo || !documento) return alTerminar(documento);
        // Each paste nobody wrote in goes as it was pasted.
        Documento enviado = *documento;
        enviado.html = yo->modelo_.withPastesSent(enviado.html);
        alTerminar(enviado);
    };
    // Read from a copy: the page on screen stays as the user left it (scripts/read-for-sending.js).
    leer(EditorScripts::call(QStringLiteral("read-for-sending"),
                             {literal(atributo), literal(marca), literal(modelo_.mark() + QStringLiteral(":p"))}),
         std::move(alLeer));
}

void HtmlEditor::enviarTrasTeclas(const QString& atributo, const QString& marca,
                                  std::function<void(const std::optional<Documento>&)> alTerminar,
                                  QDeadlineTimer plazo) {
    // A paste being prepared is waited for whatever the time: it is on screen, so it is sent.
    if (abandonada_ || !vista() || host_->sinMotor() || (plazo.hasExpired() && !pegando())) {
        if (!guardaLoEscrito()) return leerPaginaParaEnviar(atributo, marca, alTerminar);
        error_.clear();
        alTerminar(delModeloConCola(atributo, marca));
        return;
    }
    const auto otraVez = [this, atributo, marca, alTerminar, plazo] {
        QTimer::singleShot(kEsperaTeclasMs * 4, this, [this, atributo, marca, alTerminar, plazo] {
            enviarTrasTeclas(atributo, marca, alTerminar, plazo);
        });
    };
    if (rehaciendo_ || !cola_.empty() || pegando() || !cargada_ || !host_->paginaEnPantalla()) return otraVez();
    // The keys reach the page apart from scripts: the read waits until the page has taken them.
    vista()->ejecutar(
        QStringLiteral("(window.buzonTeclas || 0) >= %1").arg(dadas_),
        [this, vivo = vivo_, generacion = generacion_, atributo, marca, alTerminar, otraVez](const QVariant& v) {
            if (!*vivo) return;
            if (generacion == generacion_ && v.isValid() && v.toBool() && !rehaciendo_ && cola_.empty())
                return leerPaginaParaEnviar(atributo, marca, alTerminar);
            otraVez();
        });
}

HtmlEditor::Documento HtmlEditor::delModeloConCola(const QString& atributo, const QString& marca) const {
    // The model has no engine to put keys at its caret: what they write goes where the caret
    // stood at the last read (else at the end of what was typed, before the quote (its mark) or
    // at the end of the body): first those the page took and no read showed, then those waiting.
    std::vector<Tecla> teclas;
    for (const auto& dada : sinLeer_) teclas.push_back(dada.second);
    teclas.insert(teclas.end(), cola_.begin(), cola_.end());
    QString texto;
    for (const Tecla& t : teclas) {
        if (t.modificadores & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) continue;
        if (t.key == Qt::Key_Return || t.key == Qt::Key_Enter) {
            texto += QStringLiteral("<br>");
        } else if (!t.texto.isEmpty() && (t.texto.at(0).isPrint() || t.texto.at(0).isHighSurrogate())) {
            texto += t.texto.toHtmlEscaped();
        }
    }
    const EditorModel::ForSending leido = modelo_.forSending(atributo, marca, texto);
    Documento documento{leido.html, leido.images, leido.before};
    if (texto.isEmpty() || leido.placed) return documento;
    qsizetype donde = leido.before >= 0 && !marca.isEmpty() ? documento.html.indexOf(marca) : -1;
    if (donde < 0) donde = documento.html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (donde < 0) donde = documento.html.size();
    documento.html.insert(donde, texto);
    return documento;
}

void HtmlEditor::leer(const QString& script, std::function<void(const std::optional<Documento>&)> alTerminar) {
    error_.clear();
    if (!vista() && !crearVista()) {
        alTerminar(std::nullopt);
        return;
    }
    // The engine's answer and the deadline share it: whichever comes first ends the read, and
    // the other finds it ended.
    struct Lectura {
        std::function<void(const std::optional<Documento>&)> alTerminar;
        bool hecha = false;
        QMetaObject::Connection carga;
    };
    auto lectura = std::make_shared<Lectura>();
    lectura->alTerminar = std::move(alTerminar);
    QPointer<HtmlEditor> yo(this);
    const auto terminar = [yo, vivo = vivo_, lectura](const std::optional<Documento>& documento) {
        // A page deleted with the editor hands its pending answers over empty: nobody is told.
        if (lectura->hecha || !*vivo) return;
        lectura->hecha = true;
        QObject::disconnect(lectura->carga);
        if (!documento && yo && yo->error_.isEmpty()) yo->error_ = kNoRespondio.arg(kPlazoMs / 1000);
        lectura->alTerminar(documento);
    };
    // The wait counts from the read itself: a page still loading (a long quoted page) is the
    // engine's work, not an editor that does not answer.
    const auto pedir = [yo, vivo = vivo_, terminar, script] {
        if (!*vivo || !yo || !yo->vista()) return terminar(std::nullopt);
        QTimer::singleShot(kPlazoMs, yo, [terminar] { terminar(std::nullopt); });
        yo->vista()->ejecutar(script, [terminar](const QVariant& v) {
            const QVariantList partes = v.toList();
            if (partes.size() < 2) return terminar(std::nullopt);
            Documento documento;
            documento.html = partes.at(0).toString();
            for (const QVariant& fuente : partes.at(1).toList()) {
                if (!fuente.toString().isEmpty()) documento.imagenes << fuente.toString();
            }
            if (partes.size() > 2) documento.imagenesAntes = partes.at(2).toInt();
            terminar(documento);
        });
    };
    if (cargada_) {
        pedir();
    } else {
        lectura->carga = connect(this, &HtmlEditor::Finalizado, this, [lectura, pedir] {
            QObject::disconnect(lectura->carga);
            if (!lectura->hecha) pedir();
        });
    }
}

void HtmlEditor::leerHtml(std::function<void(const QString&)> alTerminar) {
    if (!vista()) {
        alTerminar(QString());
        return;
    }
    vista()->ejecutar(kLeerHtml, [vivo = vivo_, alTerminar = std::move(alTerminar)](const QVariant& v) {
        if (*vivo) alTerminar(v.toString());
    });
}

QString HtmlEditor::htmlDe(const QTextDocument& documento) { return CompactHtml::fromDocument(documento); }

QUrl HtmlEditor::direccion(const QString& imagen) const {
    const QUrl url(imagen);
    return url.isRelative() ? pagina_.resolved(url) : url;
}

void HtmlEditor::reemplazarHtml(const QString& html) {
    encabezadoPuesto_ = false;
    encabezadoFijo_.clear();
    // The markup is parsed into the document as data: its scripts stay off like the page's.
    ejecutar(QStringLiteral("document.documentElement.innerHTML = %1; window.buzonSucio = true;").arg(literal(html)));
}

void HtmlEditor::ponerEncabezado(const QString& html) { ponerEncabezado(QString(), html); }

void HtmlEditor::ponerEncabezado(const QString& fijo, const QString& html) {
    // The nodes put last are remembered in the program's own script world, which lives as long
    // as the page: only they are replaced, never the page under them. While the fixed part
    // stays as it was, only the part after it is given again: a key typed under a long paste
    // costs the engine what the key changed. The head is no place to write: a page with nothing
    // after it (a new message's blank page) gets an empty paragraph, and a caret that lands on
    // the head or before it (a click, Tab into the page) is moved to where the body is written,
    // so what is typed is never lost in it. That paragraph is the first node after the head that
    // is an element not marked read-only, or text that shows: in design mode the engine calls
    // every element content-editable, and the blank text a page's markup leaves in its body
    // takes no caret (a click below the head would put none anywhere).
    if (encabezadoPuesto_ && fijo == encabezadoFijo_ && !(fijo.isEmpty() && html.isEmpty())) {
        ejecutar(EditorScripts::call(QStringLiteral("head-open"), {literal(html)}));
        return;
    }
    encabezadoFijo_ = fijo;
    encabezadoPuesto_ = !(fijo.isEmpty() && html.isEmpty());
    ejecutar(preparar() + EditorScripts::call(QStringLiteral("head"), {literal(fijo), literal(html)}));
}

void HtmlEditor::pegarHtml(const QString& html) {
    ejecutar(QStringLiteral("document.execCommand('insertHTML', false, %1);").arg(literal(html)));
}

void HtmlEditor::insertarImagen(const QString& archivo) {
    const QFileInfo info(archivo);
    const QString canonica = info.canonicalFilePath();
    if (canonica.isEmpty() || !info.isFile()) return;
    insertadas_.insert(canonica);
    host_->permitirArchivo(canonica);
    if (!vista()) return;
    const QString url = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    ejecutar(QStringLiteral("document.execCommand('insertImage', false, %1);").arg(literal(url)));
}

bool HtmlEditor::execCommand(const QString& comando, const QVariant& valor) {
    static const char* const kSinValor[] = {
        "Bold",        "Italic", "Underline", "JustifyLeft",       "JustifyCenter",       "JustifyRight",
        "JustifyFull", "Indent", "Outdent",   "InsertOrderedList", "InsertUnorderedList", "InsertHorizontalRule"};
    const auto es = [&](const char* nombre) {
        return comando.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
    };
    QString nombre;
    QString argumento;
    for (const char* c : kSinValor) {
        if (es(c)) nombre = QLatin1String(c);
    }
    if (nombre.isEmpty()) {
        if (es("ForeColor") || es("BackColor")) {
            bool ok = false;
            const qlonglong numero = valor.toLongLong(&ok);
            if (!ok || numero < 0) return false;
            argumento = QColor(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF)).name();
            nombre = es("ForeColor") ? QStringLiteral("ForeColor") : QStringLiteral("BackColor");
        } else if (es("FontName")) {
            argumento = valor.toString().trimmed();
            nombre = QStringLiteral("FontName");
        } else if (es("FontSize")) {
            const int tam = valor.toInt();
            if (tam < 1 || tam > 7) return false;
            argumento = QString::number(tam);
            nombre = QStringLiteral("FontSize");
        } else if (es("CreateLink")) {
            argumento = valor.toString().trimmed();
            nombre = QStringLiteral("CreateLink");
        } else {
            return false;
        }
        if (argumento.isEmpty()) return false;
    }
    if (!vista()) return false;
    ejecutar(QStringLiteral("document.execCommand(%1, false, %2);").arg(literal(nombre), literal(argumento)));
    return true;
}
