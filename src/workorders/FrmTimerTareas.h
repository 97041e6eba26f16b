#pragma once
#include <QDialog>
#include <QString>
#include <QTimer>
#include <memory>

#include "windows/VentanaUnica.h"
#include "workorders/Cronometro.h"
#include "workorders/EncabezadoOT.h"
#include "workorders/IconoBandeja.h"
#include "workorders/FrmTimerTareasEstado.h"

class QAction;
class QKeyEvent;
class QShowEvent;
class QComboBox;
class QFrame;
class MarcoTitulado;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class RichTextBox;
class QToolBar;
class TextBoxArray;

// "Carga de Tareas por Tiempo": one task line of a work order. One instance per process,
// loaded on first use; callers drive it unseen (fill, GrabaOT) or fill it and show it modal
// (the task board's double click). Its public variables live in FrmTimerTareasEstado.
class FrmTimerTareas : public QDialog, public VentanaUnica<FrmTimerTareas> {
    Q_OBJECT
    friend class VentanaUnica<FrmTimerTareas>;

public:
    inline static const QString kCaption = QStringLiteral("Carga de Tareas por Tiempo");
    // What a name label shows while its code names nothing.
    inline static const QString kPuntos = QStringLiteral("...");

    // The entry boxes by index.
    enum Campo {
        Fecha = 0, Cuenta, IdTecnico, Detalle, Hora, CodigoEstado, NUMERO, SUCURSAL, LETRA, IDCOMPLEMENTO,
        IdTarea, TiempoEstimado, IdTecnico2, Campos
    };

    ~FrmTimerTareas() override;

    FrmTimerTareasEstado& estado() { return FrmTimerTareasEstado::instance(); }

    // Shown modal; returns when the window is unloaded.
    void mostrarModal();

    // The entry box bound to `dataField` (ignoring case); nullptr when none is.
    QWidget* campo(const QString& dataField) const;
    QString texto(int indice) const;
    void setTexto(int indice, const QString& texto);

    // The task's long description as RTF: the one place the rich-text box is read and written.
    QString textoRtf() const;
    void setTextoRtf(const QString& rtf);

    void Limpiar();
    // Prepares a new task of a new work order: the default task and status, the account of the
    // contact `lMail`, today's date and the placeholder order (created when missing). With
    // `GenerarOTReal` it gives instead, in `Script`, the header of the real order `IdComprobante`.
    // Without a technician it stops with "Seleccione un tecnico". Does nothing while YaPaso.
    // False when it stopped short (no technician, no placeholder order, the user told): a
    // caller driving the window unseen must not save then.
    bool Nuevo(bool GenerarOTReal = false, const QString& IdComprobante = QString(), SentenciaSql* Script = nullptr,
               const QString& lMail = QString(), const QString& jAsunto = QString());
    QString UltimoEvento();
    // Presses Guardar in code: exactly what a click on it does.
    void GrabaOT();
    // Checks one entry box by the field it is bound to, completing what it can; the outcome is
    // HayErrorTarea().
    void CampoValida(QWidget* Texto);
    bool Datosvalidos();
    // The F5 lookup of the entry box that last had the focus.
    void Consultar();
    bool HayErrorTarea() const { return hayErrorTarea_; }
    int CampoActivo() const { return campoActivo_; }

    void Toolbar1_ButtonClick(const QString& clave);
    // The stopwatch: "Play", "Stop" (the time goes to TiempoEstimado) and "Pausa".
    void TbarTimer_ButtonClick(const QString& clave);
    void Timer1_Timer();
    Cronometro& cronometro() { return cronometro_; }
    // The notification-area icon while the window is minimised, and its menu.
    void PonerIconoBandeja();
    void QuitarIconoBandeja();
    IconoBandeja* bandeja() const { return bandeja_.get(); }
    void MnuMostrar_Click();
    void MnuSalir_Click();
    void TBar_ButtonClick(const QString& clave);

    // The quick-load lists: clients (4), tasks (1), hours (2), minutes (3) and the states
    // (MsgCli); a click on the client or task list fills that field only.
    void CargaRapida();
    // The status frame's list: a click or Enter puts the state into CodigoEstado.
    void CargaEstados();
    // The next service dates from the weekly hours, on a form with the maintenance fields.
    void CalculaProximoMantenimiento();
    // Sets the state "10", "1" or "2" (Opcion 0, 1, 2; any other keeps the field) and saves
    // once every field passes the checks Guardar makes.
    void CambiaEstadoYGraba(int Opcion);
    // The hidden "Imprimir OT": prints the work order of the window's fields, only its task.
    void CmdImprimir_Click();
    // The frames; each but the stopwatch's has a blue band, titled or blank (Frame8).
    MarcoTitulado* Frame1 = nullptr;  // "  Datos Generales"
    MarcoTitulado* Frame2 = nullptr;  // "  Prioridad"
    MarcoTitulado* Frame8 = nullptr;  // the task: code, description, estimated time
    MarcoTitulado* Frame7 = nullptr;  // " ESTADO"
    QFrame* FrmCargaRapida = nullptr;  // its band names Cliente, Tarea and Detalle
    QFrame* Frame6 = nullptr;          // the stopwatch
    MarcoTitulado* Frame4 = nullptr;  // "  Asignado a:"
    MarcoTitulado* Frame5 = nullptr;  // "  Adjuntos", hidden
    QListWidget* LstCli[5] = {};  // 1 to 4; there is no list 0
    QListWidget* MsgCli = nullptr;
    QListWidget* MSFlexGrid1 = nullptr;

    // The controls, by their given names.
    TextBoxArray* TxtFields;
    QLineEdit* TxtDescTarea;
    RichTextBox* rtxtFields;
    QTextBrowser* WbTimer;
    QComboBox* cboUsuarios;
    QLabel* LblCuenta;
    QLabel* lbltecnico;
    QLabel* LblTecnico2;
    QLabel* lblEstado;
    QLabel* lblTimer;
    QRadioButton* OptAlta;
    QRadioButton* optIntermedia;
    QRadioButton* OptBaja;
    QRadioButton* Optfinalizada;  // hidden: chosen, the line has none of the three priorities
    QToolBar* Toolbar1;
    QToolBar* TBar;
    QToolBar* TbarTimer;
    QPushButton* CmdImprimir;  // hidden
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    FrmTimerTareas();
    // The window by its panels: construir lays out what each of these builds.
    void construir();
    void construirBarras();
    void construirCampos();
    void construirGenerales();
    void construirPrioridad();
    void construirTarea();
    void construirCronometro();
    void construirAsignacion();
    void Form_Load();
    void CargaTecnicos();
    void Inicializa();
    void Guardar();
    // Saves the task line shown (a new order's first line numbers the order); HuboFallo tells
    // whether nothing was committed.
    void Grabar(bool LimpiarAlGrabar, bool& HuboFallo);
    // The placeholder order's row, inserted when missing; false (the operator told) when it
    // cannot be had.
    void descargarVentana();
    void TxtFields_GotFocus(int indice);
    void TxtFields_KeyDown(int indice, int* tecla, Qt::KeyboardModifiers modificadores);
    void TxtFields_KeyPress(int indice, QChar* caracter);
    void Form_KeyDown(int* tecla);
    void rechazar(QWidget* Texto, const QString& mensaje);
    void construirCargaRapida();
    void LstCli_Click(int indice);
    bool LstCli_KeyDown(int indice, QKeyEvent* tecla);
    void MSFlexGrid1_Click();

    bool hayErrorTarea_ = false;
    bool validandoTodo_ = false;
    int campoActivo_ = -1;
    QString descripcionGuardada_;
    // A stored line the save overwrites instead of adding one; nothing in the program sets it.
    QString IdTareaEditada_;
    Cronometro cronometro_;
    bool minimizada_ = false;
    std::unique_ptr<IconoBandeja> bandeja_;
};
