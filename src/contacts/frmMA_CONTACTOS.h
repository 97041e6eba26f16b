#pragma once
#include <QList>
#include <QString>
#include <QWidget>

#include "contacts/FichaContacto.h"
#include "windows/VentanaUnica.h"

class BusquedaCodigo;
class DataEntryToolbar;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TextBoxArray;

// The contacts window's public variables: they outlive the window (the next load reads them).
struct frmMA_CONTACTOSEstado {
    bool DesdePlanilla = false;  // CERRAR hides the window instead of unloading it
    QString CuentaRel;           // the account the window was opened for: offered as a link on save
    QString Contacto;            // the code of a contact to show when the window loads
    static frmMA_CONTACTOSEstado& instance();
};

// The contacts window "Contactos": keeps MA_CONTACTOS (address, telephones, mail, notes and the
// three flags of the documents each contact receives by mail) and each contact's links to
// customer and supplier accounts, with the suite's data-entry template: text boxes bound by
// field (`TxtFields`), the data-entry toolbar (`Tesmira1`), a check of each field left with a
// navigation key and of all of them before a save, and the code search beside the fields.
// Every save and deletion is copied to the company-group database by the replication. One
// instance per process.
class frmMA_CONTACTOS : public QWidget, public VentanaUnica<frmMA_CONTACTOS> {
    Q_OBJECT
    friend class VentanaUnica<frmMA_CONTACTOS>;

public:
    inline static const QString kCaption = QStringLiteral("Contactos");

    ~frmMA_CONTACTOS() override;

    // The window loaded (not shown): a load by this call takes `parametroAdicional` instead of
    // the session's as the code of a contact to show once the window runs.
    static frmMA_CONTACTOS* cargar(const QString& parametroAdicional);

    // The sender handed over by "Agregar Contacto": the name goes into its field and is checked
    // as Enter would, the address into the e-mail field. Both stay through NUEVO and a new
    // code until the contact is saved or the entry is cancelled.
    void Traspaso(const QString& nombre, const QString& email);

    // The key handler of the text fields (a Qt key code): a navigation key checks the field
    // and moves on when it passed.
    void TxtFields_KeyDown(int index, int keyCode, Qt::KeyboardModifiers shift = Qt::NoModifier);
    void Tesmira1_click(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void CargarText();

    // The checks and lookups of the fields.
    void CampoValida(int index);
    bool ValidarCampos();
    void MostrarDetalle(const QString& columna, QString& textoAviso);
    void Consultar();

    // The account links.
    void CargarList();
    void CargarCliente(const QString& codigoCuenta);

    bool esAlta() const { return EsAlta; }
    bool esModificacion() const { return EsModificacion; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    frmMA_CONTACTOS();
    // The controls, part by part, in the order of their tab order.
    void construir();
    void construirCampos();
    void construirMarcas();
    void construirDetalles();
    void construirBusqueda();
    QList<QPushButton*> construirOtros();
    QWidget* construirVinculos();
    void construirDocumentos();
    void construirGenerales(const QList<QPushButton*>& otros, QWidget* Toolbar2);
    void construirObservaciones();
    void Inicializa();
    void InicializaDetalle();
    void Encolumnar();
    void DetalleOn(bool encendido);
    void MostrarRegistro();
    void ActualizarDatos();
    // The accounts the links list holds: the save writes a link to each.
    QStringList cuentasListadas() const;
    // The account the window was opened for, offered as a link on save.
    static QString CuentaRelOfrecida();
    // Whether the save adds the link to that account: asked unless it is listed, stored or taken away.
    bool preguntarCuentaRel(const QStringList& cuentas);
    void aplicarTraspaso();
    void olvidarTraspaso();
    void validarCodigoEncolado();
    void TxtFields_GotFocus(int index);
    void TxtFields_LostFocus(int index);
    void TxtFields_KeyUp(int index, int keyCode, Qt::KeyboardModifiers shift);
    void TxtFields_MouseDown(int index, Qt::MouseButton button);
    void Form_KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void BusquedaCodigo1_Seleccion(const QString& codigo);
    void AgregarDocumento();
    void Otros_Click(QPushButton* boton);
    int indice(const QString& columna) const;
    QWidget* caja(const char* columna) const;  // the field bound to that column
    QString columna(int index) const;
    void foco(int index);

    DataEntryToolbar* Tesmira1 = nullptr;
    TextBoxArray* TxtFields = nullptr;
    QList<QCheckBox*> ChkFields;
    QList<QLabel*> lblDetalle;
    BusquedaCodigo* BusquedaCodigo1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* LstClientes = nullptr;
    QTreeWidget* LstDocumentos = nullptr;
    QWidget* FrameDocumentos = nullptr;

    bool EsAlta = false;
    bool EsModificacion = false;
    bool EsBaja = false;
    bool ValidandoTodo = false;
    bool HayError = false;
    bool CuentaQuitada = false;
    int CampoActual = 0;
    QString NombreTabla;
    FichaContacto ficha_;  // the contact shown (rsContacto)

    // The sender handed over by "Agregar Contacto", while it has not been saved.
    bool hayTraspaso_ = false;
    QString nombreTraspaso_;
    QString emailTraspaso_;
};
