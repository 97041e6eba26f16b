#include "core/BasesRegistradas.h"

#include <QFile>
#include <QStringDecoder>

#include "commontools/Credentials.h"
#include "errors/ErrorInfo.h"
#include "workstation/DataFolder.h"
#include "workstation/Windows1252.h"

namespace {

constexpr int kErrorAccesoArchivo = 75;  // path/file access error, as the suite numbered it
const QString kArchivo = QStringLiteral("BASES.TXT");

struct TextoArchivo {
    QString texto;
    bool windows1252 = false;  // written by the suite's Windows programs in their code page
};

TextoArchivo leerTexto(const QString& ruta) {
    QFile file(ruta);
    if (!file.open(QIODevice::ReadOnly)) {
        throw BuzonError(kErrorAccesoArchivo, QStringLiteral("No se pudo leer el archivo %1: %2").arg(kArchivo, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Files written by the suite's Windows programs are in their code page.
    // Stateless: a file that ends inside a UTF-8 sequence is an error, not a sequence the
    // decoder keeps waiting for (and silently drops).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    TextoArchivo leido{utf8.decode(bytes)};
    if (utf8.hasError()) leido = {Windows1252::decode(bytes), true};
    return leido;
}

bool esFinDeLinea(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Reads the file as the suite's programs read it: field after field, each ended by a comma or
// a line end (CR, CR LF or LF), leading blanks skipped. Entries are five fields wherever the
// lines break; blank lines between entries are passed over.
class LectorCampos {
public:
    explicit LectorCampos(const QString& text) : t_(text) {}
    bool fin() const { return i_ >= t_.size(); }

    void saltarLineasVacias() {
        while (!fin() && (esFinDeLinea(t_[i_]) || t_[i_] == QLatin1Char(' ') || t_[i_] == QLatin1Char('\t'))) ++i_;
    }

    QString campo() {
        while (!fin() && (t_[i_] == QLatin1Char(' ') || t_[i_] == QLatin1Char('\t'))) ++i_;
        const qsizetype inicio = i_;
        while (!fin() && t_[i_] != QLatin1Char(',') && !esFinDeLinea(t_[i_])) ++i_;
        const QString valor = t_.mid(inicio, i_ - inicio);
        if (!fin()) {
            if (t_[i_] == QLatin1Char('\r') && i_ + 1 < t_.size() && t_[i_ + 1] == QLatin1Char('\n')) ++i_;
            ++i_;
        }
        return valor;
    }

private:
    const QString& t_;
    qsizetype i_ = 0;
};

}  // namespace

QString RutaBasesRegistradas() { return DataFolder::file(kArchivo); }

std::vector<ConexionRegistrada> LeerBasesRegistradas() {
    std::vector<ConexionRegistrada> entradas;
    const QString ruta = RutaBasesRegistradas();
    if (!QFile::exists(ruta)) return entradas;
    const QString texto = leerTexto(ruta).texto;
    LectorCampos lector(texto);
    for (;;) {
        lector.saltarLineasVacias();
        if (lector.fin()) break;
        ConexionRegistrada e;
        e.nombre = lector.campo();
        e.baseDatos = lector.campo();
        e.usuario = lector.campo();
        e.clave = CommonTools::DecodeText(lector.campo());
        e.servidor = lector.campo();
        entradas.push_back(std::move(e));
    }
    return entradas;
}

std::optional<ConexionRegistrada> BuscarBaseRegistrada(const QString& nombre) {
    const QString buscado = nombre.trimmed();
    for (auto& e : LeerBasesRegistradas()) {
        if (e.nombre.trimmed() == buscado) return std::move(e);
    }
    return std::nullopt;
}

QString NombreBaseRegistrada(const QString& baseDatos, const QString& servidor) {
    QString srv = servidor.toUpper().trimmed();
    const qsizetype dosPuntos = srv.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) srv = srv.left(dosPuntos);
    return baseDatos.toUpper().trimmed() + QStringLiteral(" / ") + srv;
}

bool ValorRegistrable(const QString& valor) {
    return !valor.contains(QLatin1Char(',')) && !valor.contains(QLatin1Char('\r')) && !valor.contains(QLatin1Char('\n'));
}

QString MensajeValorNoRegistrable() {
    return QStringLiteral("La conexión no se puede registrar: la base de datos, el servidor y los datos de acceso "
                          "no pueden contener comas ni saltos de línea.");
}

void AgregarBaseRegistrada(QString nombre, QString baseDatos, QString usuario, QString clave, QString servidor) {
    const QString ruta = RutaBasesRegistradas();
    const QString claveGuardada = CommonTools::EncodeText(clave);
    const QStringList campos{nombre.trimmed(), baseDatos.trimmed(), usuario.trimmed(), claveGuardada.trimmed(),
                             servidor.trimmed()};
    for (const QString& campo : campos) {
        // Without quoting, a comma or a line end would shift every later field of the file.
        if (!ValorRegistrable(campo)) throw BuzonError(ErrorNumbers::Generic, MensajeValorNoRegistrable());
    }

    // A last line without its line end must be closed first, or the new entry would be glued
    // to it. The suite's programs close it with a lone CR, which their reader takes as a line end.
    bool cerrarUltima = false;
    bool windows1252 = false;
    if (QFile::exists(ruta)) {
        const TextoArchivo leido = leerTexto(ruta);
        // Whatever the last line holds (a vertical tab is text to the reader), the new entry
        // must start a line of its own.
        cerrarUltima = !leido.texto.isEmpty() && !leido.texto.endsWith(QLatin1Char('\r')) &&
                       !leido.texto.endsWith(QLatin1Char('\n'));
        windows1252 = leido.windows1252;
    }
    const QString nueva = campos.join(QLatin1Char(','));
    // One encoding per file: a file of the Windows programs stays in their code page. A line
    // in another encoding would be misread with the rest of the file, so a value the code page
    // lacks is refused.
    if (windows1252 && !Windows1252::canEncode(nueva)) {
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("La conexión no se puede registrar: el archivo %1 está escrito en la página de códigos "
                                        "de Windows, y la base de datos, el servidor o los datos de acceso tienen caracteres "
                                        "que no caben en ella.").arg(kArchivo));
    }
    const bool enWindows1252 = windows1252;
    // The file holds the stored passwords: a new one is the user's alone.
    DataFolder::createPrivateFile(ruta);

    QFile file(ruta);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw BuzonError(kErrorAccesoArchivo, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(kArchivo, file.errorString()));
    }
    QByteArray linea;
    if (cerrarUltima) linea += '\r';
    linea += enWindows1252 ? Windows1252::encode(nueva) : nueva.toUtf8();
    linea += "\r\n";
    if (file.write(linea) != linea.size() || !file.flush()) {
        throw BuzonError(kErrorAccesoArchivo, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(kArchivo, file.errorString()));
    }
}
