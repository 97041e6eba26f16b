// The mailbox's commands on its message list: finishing by ticking, delete, sort, the search box
// and its keys, the right button and "Generar OT", the "Excel" export and "Agregar Contacto".
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <memory>
#include <utility>

#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "mailbox/AperturaArchivos.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/GeneradorOT.h"
#include "mailbox/ListaQuieta.h"
#include "mailbox/lista/ComandosLista.h"
#include "progress/ProgressWindow.h"
#include "spreadsheet/ExportarLista.h"
#include "workstation/Workstation.h"

namespace {

constexpr int kTwLista = FrmHistorico::TwipsPorPixel;
const QString kAviso = QStringLiteral("Aviso al Operador");

void ponerLista(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
    w->setGeometry(izquierda / kTwLista, arriba / kTwLista, ancho / kTwLista, alto / kTwLista);
}

// A key as the database compares keys: ignoring case and the blanks around it.
QString claveLista(const QString& uidl) { return uidl.trimmed().toCaseFolded(); }

ComandosLista::Mensaje mensajeDe(const FilaMensaje& f) {
    return ComandosLista::Mensaje{f.id, QString::fromUtf8(f.uidl()), QString::fromUtf8(f.ot())};
}

// Where "Excel" writes the workbook, and what opens it afterwards (false: it could not).
QString destinoExcel() {
    if (const auto& f = Costuras::instance().destinoExcel) return f();
    return QDir(Workstation::TemporaryFolder())
        .filePath(QStringLiteral("Mensajes_%1.xlsx")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"))));
}

bool abrirExcel(const QString& archivo) {
    if (const auto& f = Costuras::instance().abrirExcel) return f(archivo);
    return Workstation::ShellOpen(archivo);
}

}  // namespace

void FrmHistorico::construirComandosLista() {
    TxtBuscar = new QLineEdit(this);
    TxtBuscar->setObjectName(QStringLiteral("TxtBuscar"));
    TxtBuscar->setPlaceholderText(QStringLiteral("Buscar"));
    ponerLista(TxtBuscar, 9200, 1000, 2700, 330);
    cmdExportar = new QPushButton(QStringLiteral("Excel"), this);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    ponerLista(cmdExportar, 12000, 1000, 1335, 375);
    CmdAgregarContacto = new QPushButton(QStringLiteral("Agregar Contacto"), Frame3);
    CmdAgregarContacto->setObjectName(QStringLiteral("CmdAgregarContacto"));
    ponerLista(CmdAgregarContacto, 7400, CmdResponder->y() * kTwLista, 1455, 375);

    connect(TxtBuscar, &QLineEdit::textChanged, this, &FrmHistorico::TxtBuscar_Change);
    TxtBuscar->installEventFilter(this);
    LstTareas->installEventFilter(this);
    LstTareas->viewport()->installEventFilter(this);
    Picture2->installEventFilter(this);
    LstTareas->header()->setSectionsClickable(true);
    connect(LstTareas->header(), &QHeaderView::sectionClicked, this, &FrmHistorico::LstTareas_ColumnClick);
    connect(&modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole)) LstTareas_ItemCheck();
            });
    connect(cmdDelete, &QPushButton::clicked, this, &FrmHistorico::cmdDelete_Click);
    connect(CmdGenerarOT, &QPushButton::clicked, this, &FrmHistorico::CmdGenerarOT_Click);
    connect(cmdExportar, &QPushButton::clicked, this, &FrmHistorico::cmdExportar_Click);
    connect(CmdAgregarContacto, &QPushButton::clicked, this, &FrmHistorico::CmdAgregarContacto_Click);
}

bool FrmHistorico::filtroComandosLista(QObject* objeto, QEvent* evento) {
    if (!TxtBuscar) return false;  // not built yet
    if (objeto == LstTareas->viewport() && quieta_->filtrar(evento)) return true;
    if (objeto == LstTareas && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) return false;
        LstTareas_KeyDown(tecla);
        return true;
    }
    if (objeto == LstTareas->viewport() && evento->type() == QEvent::ContextMenu) {
        // The press has already selected the row under the pointer.
        LstTareas_MouseDown(2);
        return true;
    }
    if (objeto == TxtBuscar && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Up || k == Qt::Key_Down) {
            TxtBuscar_KeyDown(k);
            return true;
        }
    }
    if (objeto == Picture2 && evento->type() == QEvent::MouseButtonRelease) {
        Picture2_Click();
        return true;
    }
    return false;
}

std::vector<int> FrmHistorico::tildadas() const {
    std::vector<int> r;
    for (int i = 0; i < modelo_.filas(); ++i)
        if (modelo_.fila(i).tildada) r.push_back(i);
    return r;
}

void FrmHistorico::LstTareas_ItemCheck() {
    // Every ticked row is finished again, the one just ticked with those before it; unticking
    // undoes nothing. All of them in one transaction: either every ticked message and order is
    // finished, or none is and the user is told why.
    const std::vector<int> filas = tildadas();
    if (filas.empty()) return;
    // A tick while a write waits is finished with every ticked row once the queue is free.
    if (escrituras_.ocupada()) {
        tildeEnEspera_ = true;
        return;
    }
    std::vector<ComandosLista::Mensaje> mensajes;
    for (int i : filas) mensajes.push_back(mensajeDe(modelo_.fila(i)));
    QSet<QString> claves;
    for (const ComandosLista::Mensaje& m : mensajes) claves.insert(claveLista(m.uidl));
    escribirLista(
        QString(), [mensajes] { ComandosLista::FinalizarMensajes(ConexionPrincipal(), mensajes); },
        [this, claves] {
            // A list of finished messages keeps them; any other list loses their
            // message rows. Taken out once the view that set the tick is done with its
            // row, by key: whatever the list became while the write waited.
            if (listaDeFinalizados_) return;
            QTimer::singleShot(0, this, [this, claves] {
                quitarDeLaLista([&](const FilaMensaje& f) {
                    return !f.conversacion && claves.contains(claveLista(QString::fromUtf8(f.uidl())));
                });
            });
        });
}

void FrmHistorico::escribirLista(QString que, std::function<void()> escritura, std::function<void()> hecho) {
    escrituras_.poner({std::move(que), std::move(escritura), std::move(hecho), {}});
}

void FrmHistorico::escribirReunidas() {
    if (tildeEnEspera_) {
        tildeEnEspera_ = false;
        LstTareas_ItemCheck();
    }
    if (!leidasEnEspera_.isEmpty()) marcarLeidas();
}

QStringList FrmHistorico::abandonarReunidas(bool abandonar) {
    QStringList nombres;
    if (tildeEnEspera_) nombres << QStringLiteral("finalizar los mensajes tildados");
    if (!leidasEnEspera_.isEmpty())
        nombres << QStringLiteral("marcar como leídos %1 mensajes elegidos").arg(leidasEnEspera_.size());
    if (abandonar) {
        tildeEnEspera_ = false;
        leidasEnEspera_.clear();
    }
    return nombres;
}

void FrmHistorico::marcarLeidas() {
    const QStringList uidls = std::exchange(leidasEnEspera_, {});
    const QString usuario = Sesion::instance().UsuarioLogeado;
    escribirLista(
        QString(),
        [uidls, usuario] {
            for (const QString& uidl : uidls) DatosHistorico::registrarLeido(uidl, usuario);
        },
        [this, uidls] {
            // By key: the list may have been loaded again while the mark waited.
            for (int i = 0; i < modelo_.filas(); ++i)
                if (uidls.contains(QString::fromUtf8(modelo_.fila(i).uidl()))) modelo_.leida(i);
        });
}

void FrmHistorico::quitarDeLaLista(const std::function<bool(const FilaMensaje&)>& quita) {
    // The user sees the list change by his own hand: a press is no longer read against the rows
    // shown before the last reload.
    quieta_->olvidar();
    bool elegida = false;
    modelo_.quitar([&](const FilaMensaje& f) {
        const bool fuera = quita(f);
        if (fuera && f.id == elegido_.id) elegida = true;
        return fuera;
    });
    // A chosen row that left took its conversation rows along, or was one of them.
    if (elegida || (elegido_.id != 0 && filaElegida() < 0)) nadaElegido();
}

int FrmHistorico::filaElegida() const {
    if (elegido_.id == 0) return -1;
    const QModelIndex actual = LstTareas->currentIndex();
    if (actual.isValid() && actual.row() < modelo_.filas() && modelo_.fila(actual.row()).id == elegido_.id)
        return actual.row();
    for (int i = 0; i < modelo_.filas(); ++i)
        if (modelo_.fila(i).id == elegido_.id) return i;
    return -1;
}

void FrmHistorico::LstTareas_KeyDown(QKeyEvent* evento) {
    // Typing on the list searches: the key goes on to the search box.
    TxtBuscar->setFocus(Qt::OtherFocusReason);
    if (!evento->text().isEmpty() && evento->text().at(0).isPrint()) {
        QKeyEvent copia(evento->type(), evento->key(), evento->modifiers(), evento->text());
        QApplication::sendEvent(TxtBuscar, &copia);
    }
}

void FrmHistorico::LstTareas_MouseDown(int Button) {
    if (Button != 2 || modelo_.filas() == 0) return;
    const int fila = filaElegida();
    if (fila < 0) return;
    // A right click is easily made by mistake: the order (a second one for a linked message, as
    // the disabled button would not allow) and the mail to the customer are asked for first.
    // What the question names is copied: the list may be read again while it is open.
    const FilaMensaje& f = modelo_.fila(fila);
    const QString uidl = QString::fromUtf8(f.uidl());
    const QString ot = QString::fromUtf8(f.ot()).trimmed();
    const QString de = QString::fromUtf8(f.de()).trimmed();
    QString pregunta = ot.isEmpty() ? QStringLiteral("¿Generar una Orden de Trabajo para el mensaje : %1?")
                                          .arg(QString::fromUtf8(f.asunto()).trimmed())
                                    : QStringLiteral("El mensaje ya tiene la Orden de Trabajo %1. ¿Generar otra?").arg(ot);
    if (AvisoTicketActivo()) pregunta += QStringLiteral("\nSe enviará el aviso del ticket a %1.").arg(de);
    if (Dialogs::MsgBox(pregunta, Dialogs::YesNo | Dialogs::Question, kAviso) != Dialogs::Yes) return;
    GeneradorOT::Generar(*this, uidl);
}

void FrmHistorico::CmdGenerarOT_Click() {
    if (modelo_.filas() == 0) return;
    const int fila = filaElegida();
    if (fila < 0) return;
    GeneradorOT::Generar(*this, QString::fromUtf8(modelo_.fila(fila).uidl()));
}

void FrmHistorico::Picture2_Click() { LstTareas_MouseDown(2); }

void FrmHistorico::LstTareas_ColumnClick(int columna) {
    ordenLista_ = ordenLista_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    LstTareas->header()->setSortIndicatorShown(true);
    LstTareas->header()->setSortIndicator(columna, ordenLista_);
    modelo_.sort(columna, ordenLista_);
}

void FrmHistorico::cmdDelete_Click() {
    const int fila = filaElegida();
    if (fila < 0) return;
    // Copied: the list may be read again while the question is open.
    const FilaMensaje& f = modelo_.fila(fila);
    const ComandosLista::Mensaje m = mensajeDe(f);
    if (m.uidl.trimmed().isEmpty()) return;
    const QString asunto = QString::fromUtf8(f.asunto()).trimmed();
    if (Dialogs::MsgBox(QStringLiteral("Eliminar mensaje : ") + asunto + QStringLiteral("?"),
                        Dialogs::YesNo | Dialogs::Information, kAviso) != Dialogs::Yes)
        return;
    // Pressed while another write waits for a workstation (a read mark of the row just chosen):
    // the deletion goes behind it, and the status line says so meanwhile.
    if (escrituras_.ocupada())
        LblStatus->setText(QStringLiteral("Eliminar \"%1\": se hará cuando la base de datos lo permita.").arg(asunto));
    auto r = std::make_shared<ComandosLista::ResultadoBorrado>(ComandosLista::ResultadoBorrado::NoEncontrado);
    escribirLista(
        QStringLiteral("eliminar el mensaje \"%1\"").arg(asunto), [m, r] { *r = DatosHistorico::eliminarMensaje(m); },
        [this, r, asunto, id = m.id] {
            if (*r == ComandosLista::ResultadoBorrado::NoEncontrado) {
                Dialogs::MsgBox(QStringLiteral("No se encontró el mensaje \"%1\": no se eliminó nada.").arg(asunto),
                                Dialogs::Exclamation, kAviso);
                return;
            }
            // The row leaves the list at once (also while a load runs, which then skips
            // the reload).
            quitarDeLaLista([&](const FilaMensaje& g) { return g.id == id; });
            Dialogs::MsgBox(QStringLiteral("Mensaje Eliminado!!"), Dialogs::Information, kAviso);
            recargarSinMover();
        });
}

void FrmHistorico::TxtBuscar_Change() {
    const QString s = TxtBuscar->text();
    std::vector<int> marcas(size_t(modelo_.filas()), 0);
    int primera = -1;
    for (int i = 0; i < modelo_.filas(); ++i) {
        bool coincide = false;
        for (int c : {int(ModeloMensajes::ColMailDe), int(ModeloMensajes::ColDe), int(ModeloMensajes::ColAsunto)}) {
            const QString t = modelo_.texto(i, c);
            if (!t.isEmpty() && t.contains(s, Qt::CaseInsensitive)) {
                coincide = true;
                break;
            }
        }
        if (!coincide) continue;
        marcas[size_t(i)] = primera < 0 ? 1 : i + 1;
        if (primera < 0) primera = i;
    }
    modelo_.setBusqueda(marcas);
    if (primera < 0) return;
    // The selection shows while the search box keeps the focus.
    const QModelIndex i = modelo_.index(primera, 0);
    const QScopedValueRollback buscando(buscando_, true);
    LstTareas->setCurrentIndex(i);
    LstTareas->scrollTo(i);
}

void FrmHistorico::TxtBuscar_KeyDown(int tecla) {
    const QModelIndex actual = LstTareas->currentIndex();
    if (!actual.isValid()) return;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (modelo_.fila(actual.row()).numero > 0) cmdView_Click();
        return;
    }
    const int m = modelo_.fila(actual.row()).busqueda;
    int destino = -1;
    if (tecla == Qt::Key_Down) {
        for (int i = 0; i < modelo_.filas(); ++i) {
            if (modelo_.fila(i).busqueda > m) {
                destino = i;
                break;
            }
        }
    } else if (tecla == Qt::Key_Up) {
        for (int i = 0; i < modelo_.filas(); ++i) {
            const int b = modelo_.fila(i).busqueda;
            if (b > m) break;
            if (b > 0 && b < m) destino = i;
        }
        TxtBuscar->end(false);
    }
    if (destino < 0) return;
    const QModelIndex i = modelo_.index(destino, 0);
    const QScopedValueRollback buscando(buscando_, true);
    LstTareas->setCurrentIndex(i);
    LstTareas->scrollTo(i);
}

void FrmHistorico::cmdExportar_Click() {
    // One export at a time: the progress lets the event loop run, and a second click meanwhile
    // would start another workbook over the same list.
    if (exportando_) return;
    exportando_ = true;
    ListaExportable lista;
    QHeaderView* cabecera = LstTareas->header();
    for (int c = 0; c < ModeloMensajes::Columnas; ++c) {
        ColumnaLista col;
        col.texto = QString::fromLatin1(ModeloMensajes::kEncabezados[c]);
        col.ancho = LstTareas->isColumnHidden(c) ? 0 : LstTareas->columnWidth(c) * kTwLista;
        col.posicion = cabecera->visualIndex(c) + 1;
        lista.columnas.push_back(col);
    }
    lista.items = modelo_.filas();
    // The list may lose rows while the export lets events in (a finished row leaves it).
    lista.texto = [this](int item, int columna) {
        return item < modelo_.filas() ? modelo_.texto(item, columna) : QString();
    };
    lista.marcado = [this](int item) { return item < modelo_.filas() && modelo_.fila(item).tildada; };
    OpcionesListaExcel o;
    o.destino = destinoExcel();
    o.vistaPrevia = true;
    ProgressWindow* espera = ProgressWindow::instance();
    espera->Show(false, QStringLiteral("Exportando a Excel"), QStringLiteral("Espere Por Favor"),
                 QStringLiteral("Exportando a Excel"));
    progreso_.limpiarCancelacion();
    PbMail->setRange(0, std::max(1, lista.items));
    PbMail->setValue(0);
    LblStatus->setText(QStringLiteral("Exportando a Excel... (Cancelar la detiene)"));
    o.progreso = [this](int hechos, int) {
        // The bar moves and "Cancelar" answers every few hundred items.
        if (hechos % 256 == 0) {
            PbMail->setValue(hechos);
            QCoreApplication::processEvents();
        }
        return progreso_.cancelacionPedida();
    };
    QString error;
    const FinExportacionLista fin = ExportarListViewExcel(lista, o, &error);
    espera->Close();
    progreso_.limpiarCancelacion();
    exportando_ = false;
    switch (fin) {
        case FinExportacionLista::Completa:
            PbMail->setValue(PbMail->maximum());
            LblStatus->setText(QStringLiteral("Exportación terminada."));
            if (!abrirExcel(o.destino))
                AperturaArchivos::avisarNoAbierto(o.destino, AperturaArchivos::Objeto::Planilla);
            break;
        case FinExportacionLista::Cancelada: LblStatus->setText(QStringLiteral("Exportación cancelada.")); break;
        case FinExportacionLista::Fallida:
            LblStatus->clear();
            Dialogs::MsgBox(error, Dialogs::Critical, kAviso);
            break;
    }
}

void FrmHistorico::CmdAgregarContacto_Click() {
    const QString uidl = uidlElegido();
    if (uidl.isEmpty()) return;
    EstadoCorreo::instance().UIDLActual = uidl;
    FrmHistoricoEstado& e = estado();
    ComandosLista::Remitente r;
    if (ComandosLista::LeerRemitente(ConexionPrincipal(), uidl, r)) {
        e.eDe = r.de;
        e.eNombreDe = r.nombreDe;
    }
    if (e.eDe.isEmpty()) return;
    if (e.eNombreDe.isEmpty()) e.eNombreDe = e.eDe;
    // The contacts window opens on no contact: the code of the start-up's parameter is not the
    // sender's, so it is emptied for good.
    Sesion::instance().ParametroAdicional.clear();
    if (const auto& abrir = Registro::agregarContacto().abrir) abrir(e.eNombreDe, LblDe->text(), QString());
}

void FrmHistorico::KvDbGrid1_MsFlexGridClick() {
    cmdDelete->setEnabled(true);
    cmdView->setEnabled(true);
    CmdGenerarOT->setEnabled(true);
}

void FrmHistorico::KvDbGrid1_MsFlexGridDblClick() { cmdView_Click(); }
