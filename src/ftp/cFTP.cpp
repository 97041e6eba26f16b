#include "ftp/cFTP.h"

#include <QUrl>
#include <cctype>
#include <curl/curl.h>

#include "ftp/PedidoFtp.h"
#include "ftp/IndicadorTransferencia.h"
#include "net/CurlSetup.h"

struct PedidoCallbacks {
    // FTP replies reach libcurl's header callback line by line; the last final line ("NNN "),
    // is what the server answered to the step that failed.
    static size_t cabecera(char* datos, size_t tam, size_t n, void* ud) {
        auto* p = static_cast<cFTP::Pedido*>(ud);
        const QByteArray linea = QByteArray(datos, static_cast<qsizetype>(tam * n)).trimmed();
        if (linea.size() >= 3 && std::isdigit(static_cast<unsigned char>(linea[0])) &&
            std::isdigit(static_cast<unsigned char>(linea[1])) && std::isdigit(static_cast<unsigned char>(linea[2])) &&
            (linea.size() == 3 || linea[3] == ' '))
            p->respuesta = linea;
        return tam * n;
    }
    static size_t escritura(char* datos, size_t tam, size_t n, void* ud) {
        auto* p = static_cast<cFTP::Pedido*>(ud);
        const qint64 largo = static_cast<qint64>(tam * n);
        if (p->destino && !p->destino(datos, largo)) {
            p->destinoFallo = true;
            return 0;
        }
        p->transferidos += largo;
        return tam * n;
    }
    static size_t lectura(char* datos, size_t tam, size_t n, void* ud) {
        auto* p = static_cast<cFTP::Pedido*>(ud);
        if (!p->origen) return 0;
        const qint64 leidos = p->origen(datos, static_cast<qint64>(tam * n));
        if (leidos < 0) {
            p->destinoFallo = true;
            return CURL_READFUNC_ABORT;
        }
        p->transferidos += leidos;
        return static_cast<size_t>(leidos);
    }
};

namespace {

constexpr int kSinConexion = -1;  // our own code: a command while not connected
constexpr int kRutaInvalida = -2; // our own code: a name that cannot go to the server

bool tieneControl(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

}  // namespace

cFTP::cFTP(QObject* parent) : QObject(parent) {
    // The session of the library is the process-wide libcurl state; a proxy comes, as before,
    // from the system's settings (libcurl reads the usual proxy variables).
    CurlSetup::ensureInitialised();
}

cFTP::~cFTP() { CloseConnection(); }

const cDirList& cFTP::Directory() {
    if (!listado_) listado_ = std::make_unique<cDirList>();
    return *listado_;
}

void cFTP::CloseConnection() {
    // Asked from a progress handler while a transfer runs on this very handle: libcurl must not
    // lose the handle under its own feet, so the connection closes when the transfer returns.
    if (ocupada_) {
        cierrePendiente_ = true;
        return;
    }
    cierrePendiente_ = false;
    if (curl_) curl_easy_cleanup(curl_);
    curl_ = nullptr;
    if (multi_) curl_multi_cleanup(multi_);
    multi_ = nullptr;
    clave_.fill('\0');
    clave_.clear();
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                          const QVariant& sPort) {
    if (ocupada_) {
        ReportarError(CURLE_RECURSIVE_API_CALL, QStringLiteral("InternetConnect"), QString());
        return false;
    }
    CloseConnection();
    bool ok = false;
    const int puerto = sPort.toInt(&ok);
    host_ = sServer.trimmed();
    puerto_ = ok && puerto > 0 && puerto <= 65535 ? static_cast<quint16>(puerto) : 21;
    usuario_ = sUser.toUtf8();
    clave_ = sPassword.toUtf8();
    pasivoConexion_ = pasivo_;
    sinTLSConexion_ = permitirSinTLS_;
    rechazadoSinTLS_ = false;
    directorio_ = QStringLiteral("/");
    if (host_.isEmpty() || tieneControl(host_) || host_.contains(u'/') || host_.contains(u'@')) {
        ReportarError(kRutaInvalida, QStringLiteral("InternetConnect"), QString());
        clave_.clear();
        return false;
    }
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    Pedido pedido;
    pedido.url = urlServidor();  // nothing but the login
    int codigo = 0;
    if (!ejecutar(pedido, codigo)) {
        rechazadoSinTLS_ = codigo == CURLE_USE_SSL_FAILED;
        reportarPedido(pedido, codigo, QStringLiteral("InternetConnect"));
        CloseConnection();
        return false;
    }
    char* entrada = nullptr;
    if (curl_easy_getinfo(curl_, CURLINFO_FTP_ENTRY_PATH, &entrada) == CURLE_OK && entrada && *entrada == '/')
        directorio_ = QString::fromUtf8(entrada);
    return true;
}

bool cFTP::ejecutar(Pedido& p, int& codigo) {
    if (!curl_) {
        codigo = kSinConexion;
        return false;
    }
    // Transfers yield to the event loop between blocks; a command given from there cannot run
    // on the handle that is in the middle of the transfer.
    if (ocupada_) {
        codigo = CURLE_RECURSIVE_API_CALL;
        return false;
    }
    // reset keeps the live connection: only the options of the previous request go.
    curl_easy_reset(curl_);
    CurlSetup::verifyPeers(curl_);
    curl_easy_setopt(curl_, CURLOPT_URL, p.url.constData());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, usuario_.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, clave_.constData());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // A larger receive buffer than libcurl's own (curl's command line uses the same): a download
    // takes fewer turns of the loop below and of the write call for the same bytes.
    curl_easy_setopt(curl_, CURLOPT_BUFFERSIZE, 100L * 1024L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // Explicit TLS for the login and every data connection; only a server allowed to go
    // plain may answer AUTH TLS with a refusal, and even then TLS is used when it is offered.
    curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(sinTLSConexion_ ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // Every path goes to the server whole and absolute, so the connection's own directory
    // (wherever the previous command left it) never matters.
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    if (pasivoConexion_) {
        curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);
    } else {
        curl_easy_setopt(curl_, CURLOPT_FTPPORT, "-");
    }
    curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, p.texto ? 1L : 0L);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &PedidoCallbacks::cabecera);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &p);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &PedidoCallbacks::escritura);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &p);
    curl_slist* lista = nullptr;
    for (const QByteArray& c : p.comandos) lista = curl_slist_append(lista, c.constData());
    if (lista) curl_easy_setopt(curl_, CURLOPT_QUOTE, lista);
    if (!p.comandoListado.isEmpty()) curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, p.comandoListado.constData());
    if (p.subida) {
        curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(p.tamanoSubida));
        curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &PedidoCallbacks::lectura);
        curl_easy_setopt(curl_, CURLOPT_READDATA, &p);
    } else if (p.sinCuerpo) {
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    }
    ocupada_ = true;
    codigo = realizar();
    ocupada_ = false;
    curl_slist_free_all(lista);
    if (cierrePendiente_) CloseConnection();
    return codigo == CURLE_OK;
}

int cFTP::realizar() {
    // libcurl's own wait (curl_easy_perform) can sit out its whole default timeout of a second
    // when a step leaves it no socket to watch, as happens at times between the server's
    // passive-mode answer and the data connection: the request runs here with waits capped, so
    // such a lapse costs a few milliseconds.
    constexpr int kEsperaMaximaMs = 5;
    if (curl_multi_add_handle(multi_, curl_) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode r = CURLE_FAILED_INIT;
    int activos = 1;
    while (activos > 0) {
        if (curl_multi_perform(multi_, &activos) != CURLM_OK) break;
        if (activos > 0 && curl_multi_poll(multi_, nullptr, 0, kEsperaMaximaMs, nullptr) != CURLM_OK) break;
    }
    int quedan = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &quedan))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl_) r = m->data.result;
    curl_multi_remove_handle(multi_, curl_);
    return static_cast<int>(r);
}

void cFTP::reportarPedido(const Pedido& pedido, int codigo, const QString& etiqueta) {
    // A reply of the 4xx or 5xx family is the server refusing the step: its own words say more
    // than libcurl's code.
    const bool rechazo = !pedido.respuesta.isEmpty() && (pedido.respuesta[0] == '4' || pedido.respuesta[0] == '5');
    ReportarError(codigo, etiqueta, rechazo ? QString::fromUtf8(pedido.respuesta) : QString());
}

void cFTP::ReportarError(int codigo, const QString& etiqueta, const QString& respuestaServidor) {
    if (!respuestaServidor.isEmpty()) {
        anotarError(respuestaServidor);
        if (!ocultarMsg_ && ventanaMensajes_) ventanaMensajes_->setMensajeServidor(respuestaServidor);
        return;
    }
    QString texto;
    if (codigo == kSinConexion)
        texto = QStringLiteral("No hay conexión abierta con el servidor FTP");
    else if (codigo == kRutaInvalida)
        texto = QStringLiteral("El nombre contiene caracteres que no pueden enviarse al servidor");
    else if (codigo == CURLE_USE_SSL_FAILED)
        texto = QStringLiteral("El servidor no ofrece conexión segura (TLS)");
    else if (codigo == CURLE_RECURSIVE_API_CALL)
        texto = QStringLiteral("La sesión FTP está ocupada con otra transferencia");
    else
        texto = QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(codigo)));
    anotarError(etiqueta + QStringLiteral(" error code: ") + QString::number(codigo) + QStringLiteral(" Message: ") + texto);
}

bool cFTP::exigirConexion(const QString& etiqueta) {
    if (curl_) return true;
    ReportarError(kSinConexion, etiqueta, QString());
    return false;
}

std::optional<QString> cFTP::rutaAbsoluta(const QString& nombre) const {
    if (tieneControl(nombre)) return std::nullopt;
    QString ruta = nombre.startsWith(u'/') ? nombre : directorio_ + u'/' + nombre;
    // Resolve "." and ".." here: the server sees one clean absolute path.
    QStringList partes;
    for (const QString& parte : ruta.split(u'/', Qt::SkipEmptyParts)) {
        if (parte == QStringLiteral(".")) continue;
        if (parte == QStringLiteral("..")) {
            if (!partes.isEmpty()) partes.removeLast();
            continue;
        }
        partes.append(parte);
    }
    return u'/' + partes.join(u'/');
}

QByteArray cFTP::urlServidor() const {
    QByteArray u = "ftp://";
    u += host_.contains(u':') ? "[" + host_.toUtf8() + "]" : QUrl::toPercentEncoding(host_);
    return u + ':' + QByteArray::number(puerto_) + '/';
}

QByteArray cFTP::url(const QString& rutaAbs, bool esDirectorio) const {
    // "%2F" makes the path absolute from the server's root, not from the login directory.
    QByteArray u = urlServidor() + "%2F";
    QByteArrayList partes;
    for (const QString& parte : rutaAbs.split(u'/', Qt::SkipEmptyParts)) partes.append(QUrl::toPercentEncoding(parte));
    u += partes.join('/');
    if (esDirectorio && !partes.isEmpty()) u += '/';
    return u;
}

bool cFTP::comandos(const QStringList& lineas, const QString& etiqueta) {
    if (!exigirConexion(etiqueta)) return false;
    Pedido pedido;
    pedido.url = urlServidor();
    for (const QString& l : lineas) pedido.comandos.append(l.toUtf8());
    int codigo = 0;
    if (ejecutar(pedido, codigo)) return true;
    reportarPedido(pedido, codigo, etiqueta);
    return false;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    const auto desde = rutaAbsoluta(sExisting);
    const auto hacia = rutaAbsoluta(sNewName);
    if (!desde || !hacia) {
        ReportarError(kRutaInvalida, QStringLiteral("RenameFTPFile"), QString());
        return false;
    }
    return comandos({QStringLiteral("RNFR ") + *desde, QStringLiteral("RNTO ") + *hacia}, QStringLiteral("RenameFTPFile"));
}

#define BUZON_FTP_COMANDO(metodo, verbo, etiqueta)                                      \
    bool cFTP::metodo(const QString& nombre) {                                          \
        const auto ruta = rutaAbsoluta(nombre);                                         \
        if (!ruta) {                                                                    \
            ReportarError(kRutaInvalida, QStringLiteral(etiqueta), QString());          \
            return false;                                                               \
        }                                                                               \
        return comandos({QStringLiteral(verbo " ") + *ruta}, QStringLiteral(etiqueta)); \
    }

BUZON_FTP_COMANDO(CreateFTPDirectory, "MKD", "CreateFTPDirectory")
BUZON_FTP_COMANDO(RemoveFTPDirectory, "RMD", "RemoveFTPDirectory")
BUZON_FTP_COMANDO(DeleteFTPFile, "DELE", "DeleteFTPFile")
#undef BUZON_FTP_COMANDO

QString cFTP::GetFTPDirectory() {
    if (!exigirConexion(QStringLiteral("FtpGetCurrentDirectory"))) return QString();
    return directorio_;
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    const auto ruta = rutaAbsoluta(sDir);
    if (!ruta) {
        ReportarError(kRutaInvalida, QStringLiteral("FtpSetCurrentDirectory"), QString());
        return false;
    }
    // The server says whether the directory can be entered; the session then remembers it.
    if (!comandos({QStringLiteral("CWD ") + *ruta}, QStringLiteral("FtpSetCurrentDirectory"))) return false;
    directorio_ = *ruta;
    return true;
}

void cFTP::FtpCreaArbolDirectorios(const QString& sDir) {
    const bool entero = [&] {
        const auto ruta = rutaAbsoluta(sDir);
        if (!ruta || !curl_) return false;
        Pedido pedido;
        pedido.url = urlServidor();
        pedido.comandos.append("CWD " + ruta->toUtf8());
        int codigo = 0;
        if (!ejecutar(pedido, codigo)) return false;
        directorio_ = *ruta;
        return true;
    }();
    QString nivel;
    for (const QString& parte : sDir.split(u'/')) {
        const QString limpia = parte.trimmed();
        if (limpia.isEmpty()) continue;
        nivel += u'/' + limpia;
        if (entero) {
            SetFTPDirectory(nivel);
        } else {
            SetFTPDirectory(nivel);
            CreateFTPDirectory(nivel);
            SetFTPDirectory(nivel);
        }
    }
}
