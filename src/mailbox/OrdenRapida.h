#pragma once
#include <QString>

class FrmHistorico;
class QLineEdit;

// The quick work-order row of the mailbox window's task panel: the customer box (TxtFields_3)
// with its pick list List3 and name label lbldesc, and the detail box (TxtFields_4) whose Enter
// creates the order. Creating the order belongs to the work-order subsystem, a later one: it
// registers it in the core's registry (Registro::OrdenesTrabajo::agregarOT); with nothing
// registered, Enter in the detail box does nothing.
//
// The window's text-box array goes on past the two boxes of the row with hidden members
// (TxtFields_5 on) for the work-order fields the window's own task save reads and writes:
// "SUCURSAL", "NUMERO", "LETRA", "IDCOMPLEMENTO", "IDTAREA", "CodigoEstado",
// "tiempoestimado", "Hora" and "fecha". Nothing shows them.
struct OrdenRapida {
    static OrdenRapida& instance();

    // The window's error flag: false on entry to ValidarCamposOT, true when its check failed;
    // the task save stores its transaction's outcome here.
    bool HuboError = false;

    // Builds the hidden members and ties the row's handlers; the window's constructor calls it.
    static void conectar(FrmHistorico& w);

    // The member of the window's text-box array bound to `dataField` (ignoring case); nullptr
    // when none is.
    static QLineEdit* campo(FrmHistorico& w, const QString& dataField);
    // Its text ("" when no member is bound to it), and a text written into it.
    static QString texto(FrmHistorico& w, const QString& dataField);
    static void setTexto(FrmHistorico& w, const QString& dataField, const QString& texto);

    // The pick list's entry of a customer, and what a picked entry gives back.
    static QString entrada(const QString& nombre, const QString& codigo);
    static QString codigoDeEntrada(const QString& entrada);
    static QString nombreDeEntrada(const QString& entrada);

    // The handlers of the array (Index: the member's index) and of the pick list.
    static void TxtFields_Change(FrmHistorico& w, int Index);
    // True when the key was taken.
    static bool TxtFields_KeyDown(FrmHistorico& w, int Index, int KeyCode);
    static void List3_KeyDown(FrmHistorico& w, int KeyCode);

    // Checks one box by the field it is bound to; on failure tells the operator, gives the box
    // the focus back and sets HuboError. The detail box creates the order instead.
    static void ValidarCamposOT(FrmHistorico& w, QLineEdit* Texto);
};
