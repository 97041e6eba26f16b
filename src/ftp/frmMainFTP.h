#pragma once
#include <QDialog>
#include <memory>

#include "windows/VentanaUnica.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class BarraProgreso;
class cFTP;

// The interactive FTP client: connect, browse the server's folders, download, upload, rename,
// delete and create folders, with the transfer's progress. It remembers the last server, user
// and password (the password only encrypted) in the user's section of QX000PR.INI.
//
// The login always goes inside TLS with the server's certificate verified; a server without
// TLS is refused until the user allows plain FTP for that server, after a warning that the
// password would travel in clear (the answer is remembered per server).
class frmMainFTP : public QDialog, public VentanaUnica<frmMainFTP> {
    Q_OBJECT
    friend class VentanaUnica<frmMainFTP>;

public:
    ~frmMainFTP() override;

    // The server's port; the window connects to 21, as the suite's did.
    quint16 Puerto = 21;
    cFTP& sesion() { return *mFTP; }
    bool transfiriendo() const { return transfiriendo_; }

    // The settings' section: the operating-system user's own.
    static QString SeccionAjustes();

    QLineEdit* txtServer;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QRadioButton* optBin;
    QRadioButton* optAscii;
    QRadioButton* optActive;
    QRadioButton* optPassive;
    QCheckBox* chkOcultarMsg;
    QPushButton* cmdConnect;
    QPushButton* cmdDisconnect;
    QLineEdit* TxtProxy;
    QLineEdit* TxtProxyPass;
    QLineEdit* TxtDir;
    QTreeWidget* lv;
    QPushButton* cmdDownload;
    QPushButton* cmdDelete;
    QPushButton* cmdRefresh;
    QPushButton* cmdUpload;
    QPushButton* cmdRename;
    QPushButton* cmdCreateDir;
    BarraProgreso* pb;

    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdRefresh_Click() { ListarDirectorioFTP(); }
    void cmdCreateDir_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdDownload_Click();
    void cmdUpload_Click();
    void lv_DblClick(QTreeWidgetItem* item);
    void ListarDirectorioFTP();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    frmMainFTP();
    void Form_Load();
    void mFTP_FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);
    void TxtDir_Enter();
    QString seleccionado() const;  // the selected row's name; empty when none
    bool esDirectorio(const QString& nombre);
    void durante(bool transfiriendo);
    void mostrarErrorDe(quint64 erroresAntes, const QString& propio);
    void aviso(const QString& texto);
    bool sinTLSPermitido(const QString& servidor) const;
    void permitirSinTLS(const QString& servidor);
    void guardarAjustes();

    std::unique_ptr<cFTP> mFTP;
    bool transfiriendo_ = false;
};
