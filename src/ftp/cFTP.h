#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "ftp/cDirList.h"

class IndicadorTransferencia;
typedef void CURL;
typedef void CURLM;

// One FTP session over libcurl: at most one connection to one server, the server's file and
// directory commands, block transfers with progress and directory listings. Every command
// returns success or failure; a failure leaves its text in GetLastErrorMessage(), which a
// success does not clear. The password never reaches that text.
//
// libcurl has no "current directory" of its own: the session keeps it, and every command
// names its target by absolute path, so a reused control connection left in another
// directory by the previous command does no harm.
class cFTP : public QObject {
    Q_OBJECT
public:
    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    QVariant pProxyName() const { return proxyName_; }
    void setPProxyName(const QVariant& v) { proxyName_ = v; }
    QVariant pProxyPass() const { return proxyPass_; }
    void setPProxyPass(const QVariant& v) { proxyPass_ = v; }
    bool OcultarMsg() const { return ocultarMsg_; }
    void setOcultarMsg(bool v) { ocultarMsg_ = v; }

    // The windows the session writes its progress and the server's answers into (none: nothing
    // is shown). Not owned.
    void setVentanaMensajes(IndicadorTransferencia* v) { ventanaMensajes_ = v; }
    void setVentanaRecepcion(IndicadorTransferencia* v) { ventanaRecepcion_ = v; }

    const cDirList& Directory();
    QString GetLastErrorMessage() const { return lastError_; }
    void CloseConnection();
    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);
    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword, const QVariant& sPort);
    bool FTPUploadFile(QString& sLocal, QString& sRemote);
    static QString MuestraMB(qint64 hechos, qint64 size);
    bool FTPDownloadFile(QString& sLocal, QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& sDir);
    void FtpCreaArbolDirectorios(const QString& sDir);
    qint64 GetFTPFileSize(const QString& sFile);  // -1 nothing matches, -2 failure (reported)
    // The filled listing, or nullptr (nothing matches, or a failure that was reported).
    const cDirList* GetDirectoryListing(const QString& sFilter);
    void SetTransferASCII() { ascii_ = true; }
    void SetTransferBinary() { ascii_ = false; }
    void SetModeActive() { pasivo_ = false; }
    void SetModePassive() { pasivo_ = true; }

    bool conectado() const { return curl_ != nullptr; }

    // The login and the files travel inside TLS (AUTH TLS, certificates verified); a server
    // without it is refused unless plain FTP was allowed for it, and then TLS is still used
    // whenever the server offers it. Takes effect at the next OpenConnection.
    void setPermitirSinTLS(bool permitir) { permitirSinTLS_ = permitir; }
    bool permitirSinTLS() const { return permitirSinTLS_; }
    // The last OpenConnection failed because the server offers no TLS.
    bool rechazadoSinTLS() const { return rechazadoSinTLS_; }
    // Grows by one at each reported failure: a caller tells its own command's failure from
    // an older text left in GetLastErrorMessage().
    quint64 numeroDeErrores() const { return numeroDeErrores_; }

Q_SIGNALS:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Pedido;  // one libcurl request: what it does and what came back
    friend struct PedidoCallbacks;

    // Runs one request on the connection; false when it failed, with `codigo` set.
    bool ejecutar(Pedido& pedido, int& codigo);
    int realizar();  // the set-up request, through the session's multi handle: libcurl's result
    void ReportarError(int codigo, const QString& etiqueta, const QString& respuestaServidor);
    void reportarPedido(const Pedido& pedido, int codigo, const QString& etiqueta);
    bool comandos(const QStringList& lineas, const QString& etiqueta);
    // The absolute server path for a name given by a caller (relative to the current
    // directory, or absolute); empty when it cannot be sent safely (control characters).
    std::optional<QString> rutaAbsoluta(const QString& nombre) const;
    QByteArray urlServidor() const;  // the server alone: for the login and raw commands
    QByteArray url(const QString& rutaAbs, bool esDirectorio) const;
    bool subir(const QString& sLocal, const QString& sRemote, bool conProgreso, const QString& etiquetaFija);
    bool listar(const QString& sFilter, const QString& etiqueta, cDirList& destino, int& codigo);
    bool exigirConexion(const QString& etiqueta);
    IndicadorTransferencia* ventanaProgreso() const { return ocultarMsg_ ? ventanaRecepcion_ : ventanaMensajes_; }

    QVariant proxyName_;
    QVariant proxyPass_;
    bool ocultarMsg_ = false;
    bool permitirSinTLS_ = false;
    bool sinTLSConexion_ = false;  // what the open connection was made with
    bool rechazadoSinTLS_ = false;
    quint64 numeroDeErrores_ = 0;
    void anotarError(const QString& texto) {
        lastError_ = texto;
        ++numeroDeErrores_;
    }
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;  // runs curl_'s requests and keeps its connection between them
    bool ascii_ = true;
    bool pasivo_ = false;
    bool pasivoConexion_ = false;  // the mode the open connection was made with
    bool ocupada_ = false;         // a request is running (a transfer yields to the event loop)
    bool cierrePendiente_ = false; // CloseConnection was asked while a request was running
    QString lastError_;
    std::unique_ptr<cDirList> listado_;
    QString host_;
    quint16 puerto_ = 21;
    QByteArray usuario_;
    QByteArray clave_;
    QString directorio_ = QStringLiteral("/");
    IndicadorTransferencia* ventanaMensajes_ = nullptr;
    IndicadorTransferencia* ventanaRecepcion_ = nullptr;
};
