#pragma once
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "mailbox/CuentasGuardadas.h"
#include "mailbox/DatosHistorico.h"
#include "mailbox/EscriturasVentana.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/ingreso/EstacionCorreo.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "mailbox/ingreso/TrabajoIngreso.h"
#include "mailbox/lista/FiltroMensajes.h"
#include "mailbox/lista/ModeloMensajes.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "richtext/RichTextBox.h"
#include "windows/VentanaUnica.h"

class EtiquetaEnlace;
class ListaQuieta;
class NavegadorMensaje;
class TiraAdjuntos;
class QCheckBox;
class QKeyEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QTextEdit;
class QToolBar;
class QTreeView;
class QTreeWidget;

// The mailbox, "Administración de Email": the main window of a normal start. One instance per
// process (instance()); its load reads everything it needs itself. Its public variables live in
// FrmHistoricoEstado and outlive it. Closing it ends the program.
//
// Controls carry their given names as object names. Sizes of the layouts are worked out in
// twips, the unit the window was designed in (15 to a pixel).
class FrmHistorico : public QWidget, public VentanaUnica<FrmHistorico> {
    Q_OBJECT
    friend class VentanaUnica<FrmHistorico>;

public:
    inline static const QString kCaption = QStringLiteral("Administración de Email");
    inline static const QString kAvisoCarpeta = QStringLiteral(
        "La ruta configurada como carpeta de adjuntos no existe o es inaccesible. No podra recibir mail hasta que "
        "configure una ruta correcta");
    static constexpr int TwipsPorPixel = 15;

    ~FrmHistorico() override;

    FrmHistoricoEstado& estado() { return FrmHistoricoEstado::instance(); }

    void InicializaCorreo(const QString& cuenta);
    void CrearTempNew();
    void CmdCancelar_Click();
    // "&Cargar": the filter bar's rows into the list. Disabled while it runs, so a load never
    // starts inside another; a mail-station tick meanwhile waits for the next one. The list opens
    // at its top; the message chosen before stays chosen when the new list holds it, else nothing
    // is chosen and the preview is emptied.
    void CmdCargar_Click();
    // The list read again as "&Cargar" reads it, with the rows on screen held where they are
    // (the row under the pointer, else the top one of a scrolled list, keeps its place): rows an
    // intake stored come in above them, so a click or a tick meant for a row the user saw lands on
    // that row. Run after an intake and after a deletion.
    void recargarSinMover();
    void CmbCuentas_Click();
    // The list's eleven columns, their headers and widths (the argument is not used).
    void InicializaGridKvdb(bool cargar);
    // Paints the sub-items of row `fila` (1 = the first) bold in the Windows colour `color`
    // (0x00BBGGRR as text); colour 0 leaves the row as it is.
    void PintarFilaKv(const QString& color, int fila);
    // The filter bar as it stands.
    FiltroMensajes filtro() const;
    ModeloMensajes& modelo() { return modelo_; }
    bool cargando() const { return cargando_; }
    // "Recibir": the operator's read of the account box's account, off the window's thread (its
    // boxes shown here); the list loads once it is over.
    void cmdConnect_Click();
    // The countdown and the unread-mail notice: their timers are never started (nothing in the
    // program enables them), but the window keeps what they do.
    void Timer1_Timer();
    void Timer3_Timer();
    void Toolbar2_ButtonClick(int indice);
    void Form_Resize();

    // The message a list row (or the work-order board) names: by its number in the table when
    // known, else by its key.
    using ClaveMensaje = DatosHistorico::Clave;
    // The chosen message (the row the user chose last, while the list holds it), or an empty key
    // when nothing is chosen. The preview shows it, and every command acts on it.
    ClaveMensaje claveSeleccionada() const { return elegido_; }

    // Selecting a row: the buttons, the mark indicator, and in the split layouts the preview,
    // which marks the message read.
    void LstTareas_Click();
    void LstTareas_DblClick();
    void lblAbrirCarpeta_Click();
    void LblAdjuntos_Click(int Index);
    // Records that `usuario` read every row with this UIDL; the selected row loses its bold.
    void RegistraLeido(const QString& UIDL, const QString& usuario);
    // The page name in `NombreArch` (a folder, created when missing, given a trailing "/"),
    // into ArchTemp when `segundo` is 1, else into the message window's ArchTmp2; the style
    // sheet is written beside it.
    void CrearTemp(QString& NombreArch, int segundo);
    static bool writeStyleCSS(const QString& strDirectorio);
    void CargaAdjuntos(const QString& lUIDL);
    // Whether some row carries this key (its fourth column), ignoring case.
    bool ExisteEnList(const QString& clave) const;
    // Fills the message window with the message and shows it modeless; marks it read.
    void MostrarMensaje(const ClaveMensaje& clave);
    // "Ver Mensaje".
    void cmdView_Click();
    // "Ver Mail Original" of the work-order board: the message whose UIDL LblTempMail holds.
    void LblVerMailOrg_Click();

    // The list commands (FrmHistoricoLista.cpp): finishing by ticking, delete, sort, the search
    // box and its keys, the right button, "Generar OT", "Excel", "Agregar Contacto".
    void LstTareas_ItemCheck();
    void LstTareas_KeyDown(QKeyEvent* evento);
    // A press of button `Button` (2: the right one) on the list.
    void LstTareas_MouseDown(int Button);
    void LstTareas_ColumnClick(int columna);
    void cmdDelete_Click();
    void TxtBuscar_Change();
    void TxtBuscar_KeyDown(int tecla);
    void CmdGenerarOT_Click();
    void Picture2_Click();
    void cmdExportar_Click();
    void CmdAgregarContacto_Click();
    // The hidden data grid's events: its click enables the row buttons; its double click opens
    // the message selected in the list.
    void KvDbGrid1_MsFlexGridClick();
    void KvDbGrid1_MsFlexGridDblClick();
    // The command menu, the replies and the old toolbar (FrmHistoricoMenu.cpp).
    void CmdMenu_Click(int Index);
    void CmdResponder_Click();
    // The reply to message `UIDL`, modal; with GeneraFinTk the ticket-finished page of `ot`.
    void Responde(const QString& UIDL, bool GeneraFinTk = false, const QString& ot = QString());
    void Toolbar1_ButtonClick(int Button);
    // The index of the TxtFields member that last had the focus (0 until one had it).
    int campoActual() const { return campoActual_; }
    QPushButton* CmdMenu[8] = {};  // indexes 1 to 7
    QLineEdit* TxtFields[3] = {};  // the history filter: "CUENTA", "FECHA_DESDE", "FECHA_Hasta"

    // The key of the chosen message (claveSeleccionada), trimmed; with none chosen, the message
    // the preview shows ("" when it shows none).
    QString uidlElegido() const;
    // The layout flags (both false: normal).
    bool divisionVertical() const { return vertical_; }
    bool divisionHorizontal() const { return horizontal_; }

    ProgresoCorreo& progreso() { return progreso_; }
    IngresoCorreo& ingreso() { return ingreso_; }
    EstacionCorreo& estacion() { return estacion_; }
    // Whether an intake runs: the station's tick or the operator's own read ("Conectar").
    bool ingresoEnCurso() const { return estacion_.enCurso() || lectura_.enCurso(); }
    // What the window reads and writes of the database; the customers the start-up keeps open
    // while the window lives.
    DatosHistorico& datos() { return datos_; }
    // Whether a load of the list or an intake of the window's own runs (a station tick then
    // waits for the next one).
    bool ocupado() const { return ocupado_; }
    void setOcupado(bool ocupado) { ocupado_ = ocupado; }

    // The window's writes, each in its turn for the database's write lock: the list's commands,
    // the task board's and a message's link to its work order. One at a time; a command pressed
    // while one waits is done after it.
    EscriturasVentana& escrituras() { return escrituras_; }

    // The controls, by their given names.
    QToolBar* Toolbar2;
    QToolBar* Toolbar1;
    QFrame* FrmHistorial;
    QLabel* Label2;
    QComboBox* CmbCuentas;
    QLineEdit* TxtFD;
    QLineEdit* TxtFH;
    QPushButton* CmdCargar;
    QPushButton* CmdCancelar;
    QPushButton* cmdConnect;
    QLabel* LblStatus;
    QLabel* LblCuentaActiva;
    QProgressBar* PbMail;
    QCheckBox* ChkSoloMarcados;
    QCheckBox* ChkFinalizados;
    QCheckBox* ChkPintarOT;  // "Pintar Filas Segun Estado": ticked and hidden by design
    QRadioButton* OptRecibidos;
    QRadioButton* OptEnviados;
    QRadioButton* OptTodos;
    QTreeView* LstTareas;
    QLabel* Picture2;
    QWidget* KvDbGrid1;
    QFrame* Frame3;
    QLabel* LblAsunto;
    QLabel* LblDe;
    QLabel* LblFecha;
    QLabel* LblPara;
    QLabel* LblCC;
    QPushButton* CmdResponder;
    QTextEdit* RTxtMsj;
    NavegadorMensaje* Wb1;
    QLabel* Label12;
    QLabel* Label11;
    QLabel* Label10;
    QLabel* ImgMarca;
    QLabel* Image2;
    QLabel* Label1_1;
    EtiquetaEnlace* lblAbrirCarpeta;
    TiraAdjuntos* Adjuntos;  // ImgAdjuntos / LblAdjuntos
    QLabel* LblUID;
    QPushButton* cmdView;
    QPushButton* cmdDelete;
    QPushButton* CmdGenerarOT;
    EtiquetaEnlace* LblVerMailOrg;
    QLabel* LblTempMail;
    QComboBox* CmbTecnicos;
    QPushButton* CmdGuardarOT;
    QPushButton* CmdconsultarOT;
    QPushButton* CmdBorrarOT;
    QFrame* Frame9;
    QFrame* Frame10;
    QLabel* Label8;
    QLineEdit* CLIENTE;        // TxtFields_3, bound to "CLIENTE"
    QLineEdit* DESCADICIONAL;  // TxtFields_4, bound to "DESCADICIONAL"
    QLabel* lbldesc;
    // The task's detail: outside text (an order made from a message holds its body), in a box
    // whose layout grows linearly with any text.
    RichTextBox* RTxtMensaje;
    QTextBrowser* WbTareas;
    QLabel* picMailOrg;
    QLabel* LblProceso;
    QTreeWidget* LstOT;
    QListWidget* List3;
    QLabel* lbltimer;
    QLabel* label4;
    QLabel* LblSinLeer;
    QLabel* Label7;
    QLabel* Image4;
    QTimer Timer1;
    QTimer Timer3;
    QLineEdit* TxtBuscar = nullptr;
    QPushButton* cmdExportar = nullptr;
    QPushButton* CmdAgregarContacto = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FrmHistorico();
    // The controls, panel by panel, in the order they were designed (it is their tab order).
    void construir();
    void construirBarras();
    void construirFiltro();
    void construirEstado();
    void construirTipo();
    void construirLista();
    void construirPrevia();
    void construirBotonesFila();
    void construirTablero();
    void Form_Load();
    void Form_Unload();
    void construirComandosLista();
    bool filtroComandosLista(QObject* objeto, QEvent* evento);
    std::vector<int> tildadas() const;
    // A list command's write through escrituras(): `hecho` runs once it was kept.
    void escribirLista(QString que, std::function<void()> escritura, std::function<void()> hecho);
    // What the list gathered while a write waited (ticks, read marks): written once the queue
    // is free, or dropped and named when a write failed.
    void escribirReunidas();
    QStringList abandonarReunidas(bool abandonar);
    void marcarLeidas();
    // The finished or deleted messages' rows leave the list; the preview is emptied when the
    // chosen message was among them.
    void quitarDeLaLista(const std::function<bool(const FilaMensaje&)>& quita);
    void cargar(bool sinMover);
    // The preview of the split layouts shows the chosen message (read from the database), or
    // nothing when none is chosen.
    void mostrarPrevia();
    void vaciarPrevia();
    // Nothing chosen: no row current, the preview empty, the row buttons off.
    void nadaElegido();
    // The chosen message's row (the current row when it is that one), or -1.
    int filaElegida() const;
    // The chosen message's row made the list's current row again after a load, without moving
    // the list or making the preview again; false while the load has not reached it.
    bool reelegir();
    void construirMenu();
    // FrmHistoricoDiseno.cpp: the controls sized from their captions.
    void prepararDiseno();
    int acomodarCabecera(int anchoListaPx);  // returns how far the list moved down (pixels)
    void acomodarPrevia();
    void Historicos();
    void Consulta();
    void ManualAnterior();
    void ReenviarAnterior();
    // The history's resend window with its page (`pagina`, made off the window's thread from the
    // message, read in `formato`, and the files of its folder `carpeta`).
    void mostrarReenvio(PaginaMensaje::Formato formato, const QString& para, const QString& asunto,
                        const QString& mensaje, const QString& carpeta, const QByteArray& pagina);

    // The operator's read ended: the list shows what it stored (or the window closes, when a
    // close waited for it).
    void alTerminarLectura();
    // FrmHistoricoCierre.cpp. An intake ended while a close waited for it: the close goes on once
    // none runs and no box is open, asking first when a window was opened since it was asked.
    void alTerminarIngreso();
    bool abiertaDespuesDeSalir() const;
    // The close waits (for an intake, for the sends under way): the windows open now go with it.
    void cerrarAlTerminar();
    // FrmHistoricoCierre.cpp. A send began or ended (EnviosEnCurso): the status line names those
    // under way, and a close that waits for them goes on once none runs.
    void alCambiarEnvios();
    // The close asked while sends run: true to quit now, the sends cut keeping what is known;
    // false to wait for them (the close goes on when they are over) or to stay.
    bool salirConEnvios();

    ProgresoCorreo progreso_;
    IngresoCorreo ingreso_{progreso_};
    EstacionCorreo estacion_{ingreso_, progreso_};
    TrabajoIngreso lectura_{ingreso_, progreso_};  // the operator's own read
    bool cerrando_ = false;                        // closed during an intake: unloaded once it is over
    QList<QPointer<QWidget>> abiertasAlCerrar_;    // the windows shown when that close was asked
    QTimer esperaModal_;                           // a box was open when the intake ended
    QString lineaEnvios_;                          // what the status line last said of the sends under way
    CuentasGuardadas cuentas_;                     // the account box's accounts, with the stored names of their rows
    DatosHistorico datos_;
    ModeloMensajes modelo_;
    EscriturasVentana escrituras_{*this};
    bool tildeEnEspera_ = false;           // a row was ticked meanwhile: finished after it
    QStringList leidasEnEspera_;           // rows chosen meanwhile: marked read after it
    std::unique_ptr<ListaQuieta> quieta_;  // holds the list still under the user across a reload
    bool cargando_ = false;
    bool vertical_ = false;
    bool horizontal_ = false;
    bool ocupado_ = false;
    bool descargada_ = false;
    int contadorTimer1_ = 0;
    int totalSegundos_ = 0;
    Qt::SortOrder ordenLista_ = Qt::DescendingOrder;  // the first header click sorts ascending
    bool exportando_ = false;
    bool buscando_ = false;  // the search box moves the selection: what it passes is not read
    ClaveMensaje elegido_;   // the chosen message
    ClaveMensaje enPrevia_;  // the message the preview shows
    bool reeligiendo_ = false;
    bool listaDeFinalizados_ = false;  // the list was loaded with "Finalizados" ticked
    int campoActual_ = 0;
};
