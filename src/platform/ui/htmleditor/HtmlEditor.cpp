#include "htmleditor/HtmlEditor.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "commontools/EscrituraArchivo.h"
#include "motorweb/CargaMotorWeb.h"
#include "motorweb/MotorWeb.h"
#include "workstation/Workstation.h"

namespace {

// A string as a script literal: whatever it holds stays a string.
QString literal(const QString& texto) {
    const QString arreglo = QString::fromUtf8(QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact));
    return arreglo.mid(1, arreglo.size() - 2);
}

const QString kNoRespondio = QStringLiteral(
    "El editor del mensaje no respondió en %1 segundos: el mensaje no se envió. "
    "Intente enviarlo de nuevo.");

}  // namespace

HtmlEditor::HtmlEditor(QWidget* parent) : QWidget(parent) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
}

HtmlEditor::~HtmlEditor() {
    vista_.reset();
    if (!propio_.isEmpty()) QFile::remove(propio_);
}

QString HtmlEditor::archivoPropio() {
    if (propio_.isEmpty())
        propio_ =
            Workstation::TempFolder() + QStringLiteral("editor_%1.htm").arg(reinterpret_cast<quintptr>(this), 0, 16);
    return propio_;
}

bool HtmlEditor::cargarPagina(const QUrl& pagina) {
    bool ok = true;
    QString archivo;
    if (pagina.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0) {
        // The engine reads no resources of the program: the page is copied to a file of its own.
        QFile recurso(QLatin1Char(':') + pagina.path());
        archivo = archivoPropio();
        ok = recurso.open(QIODevice::ReadOnly) && CommonTools::EscribirArchivo(archivo, recurso.readAll());
    } else if (pagina.isLocalFile() && QFileInfo(pagina.toLocalFile()).isFile()) {
        archivo = pagina.toLocalFile();
    } else {
        ok = false;
    }
    if (!ok) {
        archivo = archivoPropio();
        CommonTools::EscribirArchivo(archivo, QByteArrayLiteral("<html><head></head><body></body></html>"));
    }
    const QFileInfo info(archivo);
    pagina_ = QUrl::fromLocalFile(info.absoluteFilePath());
    // The editor's own copy reads nothing beside it; a message's page reads its folder.
    carpeta_ = archivo == propio_ ? QString() : info.absolutePath() + QLatin1Char('/');
    cargada_ = false;
    if (vista_) {
        vista_->mostrar(pagina_, carpeta_);
        for (const QString& imagen : std::as_const(insertadas_)) vista_->permitirArchivo(imagen);
    } else if (isVisible() && !programada_) {
        programada_ = true;
        QTimer::singleShot(0, this, &HtmlEditor::crearVista);
    }
    return ok;
}

void HtmlEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!vista_ && !falla_ && !programada_) {
        programada_ = true;
        // After the window's own events: what is on screen is drawn before the engine loads.
        QTimer::singleShot(0, this, &HtmlEditor::crearVista);
    }
}

bool HtmlEditor::crearVista() {
    programada_ = false;
    if (vista_) return true;
    MotorWeb* motor = falla_ ? nullptr : CargaMotorWeb::motor();
    if (!motor) {
        error_ = CargaMotorWeb::error();
        if (!falla_) {
            falla_ = CargaMotorWeb::etiquetaFalla(this);
            layout()->addWidget(falla_);
        }
        return false;
    }
    vista_.reset(motor->crearVista(this));
    layout()->addWidget(vista_->widget());
    setFocusProxy(vista_->widget());
    vista_->alCargar = [this](bool) {
        cargada_ = true;
        Q_EMIT Finalizado(pagina_);
    };
    // A link in the page being written is text to edit, never a place to go.
    vista_->alEnlace = [](const QUrl&) {};
    vista_->setEdicion(edicion_);
    if (!pagina_.isEmpty()) {
        vista_->mostrar(pagina_, carpeta_);
        for (const QString& imagen : std::as_const(insertadas_)) vista_->permitirArchivo(imagen);
    }
    return true;
}

void HtmlEditor::setDesignMode(bool activo) {
    edicion_ = activo;
    if (vista_) vista_->setEdicion(activo);
}

void HtmlEditor::ejecutar(const QString& script) {
    if (vista_) vista_->ejecutar(script, {});
}

namespace {
const QString kLeerHtml = QStringLiteral("document.documentElement.outerHTML");
const QString kLeerDocumento = QStringLiteral(
    "[document.documentElement.outerHTML, Array.from(document.images, i => i.getAttribute('src') || '')]");
}  // namespace

void HtmlEditor::leerDocumento(std::function<void(const std::optional<Documento>&)> alTerminar) {
    error_.clear();
    if (!vista_ && !crearVista()) {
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
    const auto terminar = [yo, lectura](const std::optional<Documento>& documento) {
        if (lectura->hecha) return;
        lectura->hecha = true;
        QObject::disconnect(lectura->carga);
        if (!documento && yo && yo->error_.isEmpty()) yo->error_ = kNoRespondio.arg(kPlazoMs / 1000);
        lectura->alTerminar(documento);
    };
    QTimer::singleShot(kPlazoMs, this, [terminar] { terminar(std::nullopt); });
    const auto pedir = [yo, terminar] {
        if (!yo || !yo->vista_) return terminar(std::nullopt);
        yo->vista_->ejecutar(kLeerDocumento, [terminar](const QVariant& v) {
            const QVariantList partes = v.toList();
            if (partes.size() != 2) return terminar(std::nullopt);
            Documento documento;
            documento.html = partes.at(0).toString();
            for (const QVariant& fuente : partes.at(1).toList()) {
                if (!fuente.toString().isEmpty()) documento.imagenes << fuente.toString();
            }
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
    if (!vista_) {
        alTerminar(QString());
        return;
    }
    vista_->ejecutar(kLeerHtml, [alTerminar = std::move(alTerminar)](const QVariant& v) { alTerminar(v.toString()); });
}

QString HtmlEditor::htmlDe(const QTextDocument& documento) {
    // Qt's own properties mean nothing to a mail reader and some clients show them.
    static const QRegularExpression qt(QStringLiteral("-qt-[a-z-]+:[^;\"]*;?\\s*"));
    QString texto = documento.toHtml();
    texto.remove(qt);
    texto.replace(QStringLiteral(" style=\"\""), QString());
    return texto;
}

QUrl HtmlEditor::direccion(const QString& imagen) const {
    const QUrl url(imagen);
    return url.isRelative() ? pagina_.resolved(url) : url;
}

void HtmlEditor::reemplazarHtml(const QString& html) {
    // The markup is parsed into the document as data: its scripts stay off like the page's.
    ejecutar(QStringLiteral("document.documentElement.innerHTML = %1;").arg(literal(html)));
}

void HtmlEditor::ponerEncabezado(const QString& html) {
    // The nodes put last are remembered in the program's own script world, which lives as long
    // as the page: only they are replaced, never the page under them.
    ejecutar(QStringLiteral("(function(html){ const b = document.body; if (!b) return false;"
                            " for (const n of (window.buzonEncabezado || [])) n.remove();"
                            " const t = document.createElement('template'); t.innerHTML = html;"
                            " window.buzonEncabezado = Array.from(t.content.childNodes);"
                            " b.insertBefore(t.content, b.firstChild); return true; })(%1);")
                 .arg(literal(html)));
}

void HtmlEditor::pegarHtml(const QString& html) {
    ejecutar(QStringLiteral("document.execCommand('insertHTML', false, %1);").arg(literal(html)));
}

void HtmlEditor::insertarImagen(const QString& archivo) {
    const QFileInfo info(archivo);
    const QString canonica = info.canonicalFilePath();
    if (canonica.isEmpty() || !info.isFile()) return;
    insertadas_.insert(canonica);
    if (!vista_) return;
    vista_->permitirArchivo(canonica);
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
    if (!vista_) return false;
    ejecutar(QStringLiteral("document.execCommand(%1, false, %2);").arg(literal(nombre), literal(argumento)));
    return true;
}
