#pragma once
#include <QDialog>
#include <QString>
#include <optional>

#include "core/BasesRegistradas.h"
#include "windows/VentanaUnica.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Control de Acceso": the connection dialog of the start-up. The operator types the
// application user and password, may change the database and the server, pick a saved
// connection of BASES.TXT, register the typed one, or put a desktop launcher. The dialog does
// not connect the program: it hands the typed values back (the user and password in the
// session, the database and server in its boxes) and the start-up checks and reconnects.
// One instance per process (instance()), loaded on first use and only hidden by its buttons,
// so its values stay between showings; descargar() unloads it.
class frmAcceso : public QDialog, public VentanaUnica<frmAcceso> {
    Q_OBJECT
    friend class VentanaUnica<frmAcceso>;

public:
    // True after Conectar, false after Cancelar (or Esc, or closing the window).
    bool Aceptar = false;

    QLineEdit* TxtUserId;
    QLineEdit* TxtUserPassword;
    QLineEdit* TxtDbName;
    QLineEdit* TxtServidor;
    QComboBox* CboPlataformaDB;
    QPushButton* bcAceptar;
    QPushButton* bcCancelar;
    QListWidget* lstBases;
    QPushButton* CmdRegistrar;
    QLineEdit* TxtPuerto;
    QPushButton* CmdLineaComando;
    QLabel* Label8;

    // The saved connection last found by name (its database login included), if any.
    const std::optional<ConexionRegistrada>& ConexionEncontrada() const { return encontrada_; }

    void llenarlist();
    bool DatosBase(const QString& nombre);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* caja);
    void RegistrarBases();

    void bcAceptar_Click();
    void bcCancelar_Click();
    void lstBases_DblClick();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();

    void reject() override;

    // The maker's web address shown by Label8.
    static QString DireccionFabricante();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    frmAcceso();
    void construirVentana();
    // The box's text, or "" while it shows its prompt.
    QString valor(const QLineEdit* c) const;
    // Writes a box without bringing its prompt back.
    void ponerTexto(QLineEdit* c, const QString& texto);
    // The platform and port shown for the server box's value: an empty server is the embedded
    // database, which has neither a server platform nor a port.
    void MostrarPlataforma();

    QString servidorEncontrado_;
    QString baseEncontrada_;
    std::optional<ConexionRegistrada> encontrada_;
    QString puerto_;
    bool ponerPrompt_ = false;
    bool embebida_ = false;
    QString puertoServidor_;
};
