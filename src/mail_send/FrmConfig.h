#pragma once
#include <QDialog>
#include <optional>

#include "mailin/ImapAccountSettings.h"
#include "windows/VentanaUnica.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RichTextBox;
class TextBoxArray;

// The mail settings window, "Configuracion envio eMail - Datos de la Cuenta": the company's
// mail account and the mail settings of the current user and workstation, all kept in the
// configuration store. One instance per process (instance(), filled on first use; mostrar()
// shows it without waiting, as the start-up and the mailbox do), released when it closes; the
// next opening reads the store again.
class FrmConfig : public QDialog, public VentanaUnica<FrmConfig> {
    Q_OBJECT
    friend class VentanaUnica<FrmConfig>;

public:
    inline static const QString kCaption = QStringLiteral("Configuracion envio eMail - Datos de la Cuenta");

    // Shown modally on a given tab (1: "Datos Adicionales"), as the mail intake does when the
    // attachments folder is missing.
    static int mostrarModal(int tab);

    ~FrmConfig() override;

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdMostrar_Click();
    void CmbServidor_Click();
    // Checks the incoming-mail login typed in the window against its server: the login runs on
    // a thread of its own and the window keeps answering; when it is over a box says how it
    // went and pruebaImapTerminada() is emitted.
    void CmdProbarImap_Click();

Q_SIGNALS:
    void pruebaImapTerminada();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    FrmConfig();
    void construir();
    QWidget* construirCuenta();
    QWidget* construirAdicionales();
    QWidget* construirEntrante(QWidget* parent);
    // The incoming-mail account as typed (the sender's address names it, needed only to store
    // it); std::nullopt after telling the operator what is missing or wrong, with the focus on
    // that box.
    std::optional<ImapAccountSettings> cuentaEntrante(bool paraGuardar);
    void alTerminarPruebaImap(const ErrorInfo& resultado, const QString& servidor);
    void Inicializa();
    void TxtFields_GotFocus(int index);
    void TxtFields_KeyDown(int index, int* keyCode, Qt::KeyboardModifiers shift);
    void TxtFields_KeyPress(int index, QChar* key);
    bool CampoValida(int index);

    QTabWidget* SSTab1;
    TextBoxArray* TxtFields;
    QComboBox* CmbServidor;
    QLineEdit* txtOtroServer;
    QLineEdit* TxtPuerto;
    QCheckBox* ChkSSL;
    QLineEdit* TxtImapServidor;
    QLineEdit* TxtImapPuerto;
    QComboBox* CboImapSeguridad;
    QLineEdit* TxtImapUsuario;
    QLineEdit* TxtImapClave;
    QPushButton* CmdProbarImap;
    QButtonGroup* OptAdjunto;
    QLineEdit* TxtCarpetaAdjuntos;
    QLineEdit* TxtDias;
    QCheckBox* ChkServerMail;
    QComboBox* CmbActualizaOutlook;
    QCheckBox* ChkEmail;
    RichTextBox* RtextMsj;
    QPushButton* CmdMostrar;
    QGroupBox* Frame4;
    RichTextBox* RTxtFirma;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    int campoActual_ = 0;
    bool hayError_ = false;
    bool claveIlegible_ = false;  // the stored password could not be read here
    bool outlook_ = false;        // the local mail client's option, kept as stored
    bool claveImapIlegible_ = false;  // the stored incoming-mail password could not be read here
};
