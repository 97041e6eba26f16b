#pragma once
#include <QWidget>

#include "mailbox/FrmWbCorreoEstado.h"
#include "windows/VentanaUnica.h"

class EtiquetaEnlace;
class NavegadorMensaje;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QUrl;
class TiraAdjuntos;

// The message window, "Mensaje": one stored message in full, its attachments and its mark.
// The mailbox fills it (FrmHistorico::MostrarMensaje) and shows it modeless; it stays loaded
// between messages, and closing it unloads it (the next message loads it afresh). Its public
// variables live in FrmWbCorreoEstado.
class FrmWbCorreo : public QWidget, public VentanaUnica<FrmWbCorreo> {
    Q_OBJECT
    friend class VentanaUnica<FrmWbCorreo>;

public:
    inline static const QString kCaption = QStringLiteral("Mensaje");
    static constexpr int TwipsPorPixel = 15;

    FrmWbCorreoEstado& estado() { return FrmWbCorreoEstado::instance(); }

    // The strip from the attachment folder of the message with this UIDL.
    void CargaAdjuntos(const QString& lUIDL);
    // The page name of the window's own reply: always into ArchTmp2, whatever `segundo`.
    void CrearTemp(QString& NombreArch, int segundo = 1);
    static bool writeStyleCSS(const QString& strDirectorio);
    // The icon number of an extension (its dots removed in the caller's text).
    static int ObtieneIcono(QString& Extension);

    void lblAbrirCarpeta_Click();
    void LblAdjuntos_Click(int Index);
    // A link of the page the user clicked: a local file of the message, written after a þ
    // (ý for blanks), opens with the desktop's program when the opening rules allow it.
    void wbExplorer_LinkClick(const QUrl& url);
    // "Responder": the reply to the message shown (FrmHistoricoMenu.cpp's replies), modal.
    void CmdResponder_Click();

    // The work-order strip (FrmWbCorreoOT.cpp): which order the message with this UIDL is linked
    // to, its state, date and technician. A UIDL no row has changes nothing.
    void CargaDatosOT(const QString& lUIDL);
    // "Generar OT": a work order for the message shown (not the list's selection).
    void CmdGenOT_Click();
    // The order's link: its detail page.
    void LblOTNro_Click();
    void CmdAgregarContacto_Click();

    // The controls, by their given names.
    QLabel* LblAsunto;
    QLabel* Image1;
    QLabel* LblDe;
    QLabel* Label6;
    QLabel* LblFecha;
    QLabel* Label7;
    QLabel* LblPara;
    QLabel* Label8;
    QLabel* LblCC;
    QLabel* Label1;
    QLabel* Image2;
    EtiquetaEnlace* lblAbrirCarpeta;
    QLabel* LblUID;
    TiraAdjuntos* Adjuntos;
    QTextEdit* RTxtMsj;
    NavegadorMensaje* wbExplorer;
    QPushButton* CmdGenOT;
    QPushButton* CmdAgregarContacto;
    QLabel* Label2;
    EtiquetaEnlace* LblOTNro;
    QLabel* Label4;
    QLabel* LblOTFecha;
    QLabel* Label9;
    QLabel* LblOTColorEstado;
    QLabel* LblOTEstado;
    QLabel* Label5;
    QLabel* LblOTUsuario;
    QProgressBar* PbOT;
    QLabel* LblPbOT;
    QPushButton* CmdResponder;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FrmWbCorreo();
    void ajustar();
    void construirTiraOT();
};
