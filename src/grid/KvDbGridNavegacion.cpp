// Navigation, page size, search, ordering, the toolbars and the spreadsheet export of the grid.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "grid/BusquedaGrid.h"
#include "grid/KvDbGrid.h"
#include "grid/Saltando.h"
#include "grid/export/ExportarConsulta.h"
#include "workstation/Workstation.h"

namespace {
// Turns the user's clicks, keys and typed text into changes of the grid's shared state (current
// page, page size, search filter, sort direction) and then has MostrarPagina, CargarPaginas or
// CargarGrid show the result. conectarNavegacion ties the controls to their handlers and has to
// run after the controls and both menus are filled. Searches either colour cells already loaded or
// add a condition to FiltroBusqueda, which stays in force until the refresh button clears it.
// CargaCancelada is shared by loading and exporting, so operations here clear it before they
// start.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
// Doubles as a marker: a search box holding exactly this text, in any letter case, counts as empty
// when it is coloured, entered or searched.
const QString kPista = QStringLiteral("Ingrese el texto a buscar...");
const QColor kCoincidencia(192, 232, 232);

// Only digits reach the page-size text (Backspace included in what is dropped).
class SoloDigitos : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Enter has to pass, or the line edit would not emit returnPressed and
            // CboRegistros_Enter would not run.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return false;
            const QString t = k->text();
            if (k->key() == Qt::Key_Backspace) return true;
            // Keys without text, such as the arrows, pass. The limit of 128 is needed because
            // isDigit also accepts the digits of other scripts.
            if (!t.isEmpty() && !(t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128)) return true;
        }
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

// Call it once: connections to lambdas are not recognised as duplicates, so a second call would
// make each click act twice.
void KvDbGrid::conectarNavegacion() {
    connect(cmdPrimero, &QToolButton::clicked, this, [this] { cmdPrimero_Click(); });
    connect(cmdAnterior, &QToolButton::clicked, this, [this] { cmdAnterior_Click(); });
    connect(cmdSiguiente, &QToolButton::clicked, this, [this] { cmdSiguiente_Click(); });
    connect(cmdUltimo, &QToolButton::clicked, this, [this] { cmdUltimo_Click(); });
    // activated comes only from a choice by the user, so code that sets the combo's index does not
    // start a load through here.
    connect(CboRegistros, qOverload<int>(&QComboBox::activated), this, [this] { CboRegistros_Click(); });
    // The combo owns the filter and deletes it along with itself.
    CboRegistros->lineEdit()->installEventFilter(new SoloDigitos(CboRegistros));
    // Enter in the editable combo: the typed size (the combo would also add it as an entry).
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    connect(CboRegistros->lineEdit(), &QLineEdit::returnPressed, this, [this] { CboRegistros_Enter(); });

    // textChanged also fires for setText and clear, so putting the hint back recolours the text
    // without further calls. Starting from the current palette keeps the background that
    // focoBuscar set.
    connect(txtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        QPalette p = txtBuscar->palette();
        const bool pista = t.compare(kPista, CI) == 0 || t.isEmpty();
        p.setColor(QPalette::Text, pista ? colorVb(2) : QColor(Qt::black));
        txtBuscar->setPalette(p);
    });
    txtBuscar->installEventFilter(this);
    connect(txtBuscar, &QLineEdit::returnPressed, this, [this] {
        saltando([&] { BuscarTexto(); });
        MSFlexGrid1->setFocus();
    });

    connect(ImgOrdenAsc, &QToolButton::clicked, this, [this] { ImgOrdenAsc_Click(); });
    connect(ImgOrdenDesc, &QToolButton::clicked, this, [this] { ImgOrdenDesc_Click(); });
    connect(ImgOrdenN, &QToolButton::clicked, this, [this] { ImgOrdenN_Click(); });

    for (QToolButton* b : Toolbar1->findChildren<QToolButton*>()) {
        // Unnamed buttons and those Qt adds itself, such as the tool bar's overflow button, carry
        // no key for Toolbar1_ButtonClick.
        if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_"))) continue;
        const QString clave = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, clave] { Toolbar1_ButtonClick(clave); });
    }
    // The menus: the chosen item is marked "» " and gives the value 1 or 2.
    auto menu = [this](QMenu* m, auto asignar) {
        const QList<QAction*> items = m->actions();
        for (int i = 0; i < items.size(); ++i)
            connect(items[i], &QAction::triggered, this, [items, i, asignar] {
                if (items[i]->text().contains(QStringLiteral("»"), CI)) return;
                items[i]->setText(QStringLiteral("» ") + items[i]->text().trimmed());
                if (i > 1) return;
                QAction* otro = items[1 - i];
                // Two spaces take the mark's place, and the trimmed() above removes them when this
                // item is chosen again.
                otro->setText(QString(otro->text()).replace(QStringLiteral("» "), QStringLiteral("  ")));
                asignar(i + 1);
            });
    };
    // BuscarTexto reads this value: 1 colours matches in the loaded rows, any other value filters
    // the query.
    menu(menuBuscar, [this](int v) { find_ = v; });
    menu(menuOrden, [this](int v) { order_ = v; });
}

// Page buttons: they only move the page combo; its click handling loads the page.
void KvDbGrid::cmdPrimero_Click() {
    // Pages count from 1. On the first page the click does nothing, which spares a reload.
    if (paginaActual_ > 1) {
        paginaActual_ = 1;
        MostrarPagina();
    }
}
void KvDbGrid::cmdAnterior_Click() {
    if (paginaActual_ > 1) {
        --paginaActual_;
        MostrarPagina();
    }
}
void KvDbGrid::cmdSiguiente_Click() {
    if (paginaActual_ < ultimaPagina_) {
        ++paginaActual_;
        MostrarPagina();
    }
}
void KvDbGrid::cmdUltimo_Click() {
    if (paginaActual_ < ultimaPagina_) {
        paginaActual_ = ultimaPagina_;
        MostrarPagina();
    }
}

// Takes the chosen entry as it is, without the limits of CboRegistros_Enter, so the list's entries
// must themselves be valid page sizes.
void KvDbGrid::CboRegistros_Click() {
    saltando([&] {
        pageSize_ = CboRegistros->currentText().toInt();
        // A cancellation left from an earlier load or export must not carry over into this one.
        CargaCancelada = false;
        CargarPaginas();
    });
}

void KvDbGrid::CboRegistros_Enter() {
    saltando([&] {
        const QString texto = CboRegistros->currentText().trimmed();
        // Read as 64 bits so that a long number is still compared correctly: 99999999999 becomes
        // 2000. Empty text, or a number too long even for 64 bits, converts to 0 and ends as 1.
        const qint64 v = texto.toLongLong();
        if (v < 1) {
            Dialogs::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."),
                            Dialogs::Information, QStringLiteral("Aviso al Usuario"));
            pageSize_ = 1;
        } else if (v > 2000) {
            Dialogs::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."),
                            Dialogs::Information, QStringLiteral("Aviso al Usuario"));
            pageSize_ = 2000;
        } else {
            pageSize_ = static_cast<int>(v);
        }
        CargaCancelada = false;
        CargarPaginas();
        MSFlexGrid1->setFocus();
    });
}

// The palette is copied before the hint is cleared. Clearing fires textChanged, which sets the
// hint's colour for the empty box; the setPalette at the end overrides that with black.
void KvDbGrid::focoBuscar(bool entra) {
    QPalette p = txtBuscar->palette();
    if (entra) {
        if (txtBuscar->text().compare(kPista, CI) == 0) txtBuscar->clear();
        p.setColor(QPalette::Base, colorVb(0xFFFF));
        p.setColor(QPalette::Text, QColor(Qt::black));
    } else {
        p.setColor(QPalette::Base, colorVb(0xFFFFFF));
    }
    txtBuscar->setPalette(p);
}

// Matches by the title shown in the grid's header, ignoring case and surrounding spaces.
bool KvDbGrid::esColumnaFecha(const QString& titulo) const {
    return ColumnasFecha.contains(titulo.trimmed(), CI);
}

// Takes the text from the box, or asks for it when the box is empty or shows the hint. With find_
// at 1 it works on the loaded rows and runs no query; otherwise it extends FiltroBusqueda and
// reloads the pages. Without a text the filtering mode adds no condition and just reloads with the
// filter so far.
void KvDbGrid::BuscarTexto() {
    QString t = txtBuscar->text().trimmed();
    // The hint is no search text.
    if (t.compare(kPista, CI) == 0) t.clear();
    if (t.isEmpty()) {
        t = Dialogs::InputBox(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() +
                              QStringLiteral("\r\nIngrese el texto que desea buscar para el campo seleccionado: "))
                .value_or(QString());
    }
    auto reponerPista = [&] { txtBuscar->setText(kPista); };
    const bool todos = CboFiltroCampo->currentText().compare(QLatin1String("Todos"), CI) == 0;
    if (find_ == 1) {
        FlexGrid& g = *MSFlexGrid1;
        auto pintar = [&](int r, int c) {
            if (g.TextMatrix(r, c).contains(t, CI)) {
                // The colour goes to the current cell, so row and column must be set first. The
                // current cell therefore ends on the last match.
                g.setRow(r);
                g.setCol(c);
                g.setCellBackColor(kCoincidencia);
            }
        };
        if (todos) {
            for (int r = 1; r < g.Rows(); ++r)
                for (int c = 1; c < g.Cols(); ++c) pintar(r, c);
        } else {
            // Stays at -1 when no title matches the combo, and then nothing is coloured. Column 0
            // is left out of the search.
            int col = -1;
            for (int c = 1; c < g.Cols(); ++c)
                if (g.TextMatrix(0, c).compare(CboFiltroCampo->currentText(), CI) == 0) {
                    col = c;
                    break;
                }
            if (col > 0)
                for (int r = 1; r < g.Rows(); ++r) pintar(r, col);
        }
        reponerPista();
        return;
    }
    if (!t.trimmed().isEmpty()) {
        DataAccess& db = ConexionPrincipal();
        const LiteralSql literal = [&db](const QVariant& v) { return db.SqlValue(v); };
        // May be invalid, which is an error only when a single date column is searched; a search
        // over all columns just leaves the date columns out.
        const QDate fecha = FechaBuscada(t);
        auto expresion = [&](const QString& titulo) {
            return EquiCampo(QLatin1Char('[') + titulo + QLatin1Char(']'), false);
        };
        QString condicion;
        if (!todos) {
            const QString titulo = CboFiltroCampo->currentText();
            if (esColumnaFecha(titulo)) {
                if (!fecha.isValid()) {
                    Dialogs::MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), Dialogs::Information,
                                    QStringLiteral("Aviso al Usuario"));
                    // Leaves before anything is changed: the filter, the pages and the text in the
                    // box stay as they were.
                    return;
                }
                condicion = CondicionFecha(expresion(titulo), fecha, literal);
            } else {
                condicion = CondicionTexto(expresion(titulo), t, literal);
            }
        } else {
            // One condition per titled column, joined with "or". The parentheses around them
            // matter once an earlier filter A exists: "A and (B or C)" keeps A binding, while "A
            // and B or C" would let in rows that fail A.
            QStringList partes;
            for (int c = 1; c < MSFlexGrid1->Cols(); ++c) {
                const QString h = MSFlexGrid1->TextMatrix(0, c);
                if (h.trimmed().isEmpty()) continue;  // the ordinal column has no title
                if (esColumnaFecha(h)) {
                    if (fecha.isValid()) partes << CondicionFecha(expresion(h), fecha, literal);
                } else {
                    partes << CondicionTexto(expresion(h), t, literal);
                }
            }
            // No column can hold the text: the search finds nothing rather than failing.
            condicion = QStringLiteral(" (") + (partes.isEmpty() ? QStringLiteral("1 = 0") : partes.join(QStringLiteral(" or "))) +
                        QStringLiteral(") ");
        }
        // Searches narrow one another: looking for "ana" and then "luis" keeps only the rows that
        // meet both conditions.
        FiltroBusqueda = FiltroBusqueda.trimmed().isEmpty() ? condicion : FiltroBusqueda + QStringLiteral(" and ") + condicion;
    }
    // The total counted under the former filter no longer holds.
    TotalRegistros = 0;
    CargaCancelada = false;
    CargarPaginas();
    reponerPista();
}

// ordenSent_ holds 1 or 2 for the two directions and 0 for neither; cmdColumnas_Click also goes
// back to 0 when the columns change.
void KvDbGrid::ImgOrdenAsc_Click() {
    ordenSent_ = 1;
    CargarGrid();
}
void KvDbGrid::ImgOrdenDesc_Click() {
    ordenSent_ = 2;
    CargarGrid();
}
void KvDbGrid::ImgOrdenN_Click() {
    ordenSent_ = 0;
    CargarGrid();
}

// The key is the button's object name, compared without regard to case; an unknown key does
// nothing.
void KvDbGrid::Toolbar1_ButtonClick(const QString& clave) {
    if (clave.compare(QLatin1String("BUSCAR"), CI) == 0) {
        BuscarTexto();
    } else if (clave.compare(QLatin1String("ACTUALIZAR"), CI) == 0) {
        // Refreshing also drops every condition added by earlier searches, not only the last one.
        FiltroBusqueda.clear();
        TotalRegistros = 0;
        CargaCancelada = false;
        CargarPaginas();
    } else if (clave.compare(QLatin1String("AJUSTACOL"), CI) == 0) {
        AjustarColumnas();
        Q_EMIT ColumnasAjustadas();
    } else if (clave.compare(QLatin1String("Excel"), CI) == 0) {
        // Under the suite's customer and schedule programs the grid exports by itself; under
        // every other program, this one included, through the query export.
        if (ExportaConLaGrilla(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()))
            ExportarExcelPorRS(SqlCompleta, true, QString(), QString(), QString(), PicMsg, 0, QString());
        else
            ExportarExcel();
    }
}

// The milliseconds in the name keep two exports within the same second from sharing a file name.
QString KvDbGrid::LibroTemporal() {
    return QDir(Workstation::TemporaryFolder())
        .filePath(QStringLiteral("Planilla_%1.xlsx").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"))));
}

// With an empty destino the workbook goes to a temporary file and is opened; with a path it is
// only saved. UltimoLibro changes, and true is returned, only when the export completes.
bool KvDbGrid::ExportarExcel(const QString& destino) {
    OpcionesExportacion o;
    o.sql = SqlCompleta;
    o.fecha = QDate::currentDate();
    o.destino = destino.isEmpty() ? LibroTemporal() : destino;
    o.total = TotalRegistros;
    // The progress callback returns this flag, so a value left at true would stop the export at
    // its first call.
    CargaCancelada = false;
    CmdCancel->show();
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    Pbar->show();
    o.progreso = [this](qint64 hechos, qint64 total) {
        // The bar moves and the cancel button answers every few hundred rows.
        if (hechos % 256 == 0) {
            // Multiplies before dividing because integer division would otherwise give 0 until the
            // end: 512 of 1000 gives 51. With an unknown total of 0 the bar stays where it is.
            if (total > 0) Pbar->setValue(static_cast<int>(hechos * 100 / total));
            // Without this the click on the cancel button would wait in the queue until the export
            // had ended.
            QCoreApplication::processEvents();
        }
        return CargaCancelada;
    };
    QString error;
    const ResultadoExportacion r = ExportarConsulta(ConexionPrincipal(), o, &error);
    CmdCancel->hide();
    Pbar->hide();
    if (r != ResultadoExportacion::Completa) return false;
    UltimoLibro = o.destino;
    if (destino.isEmpty()) Workstation::ShellOpen(o.destino);
    return true;
}

// Codes 34 and 33 turn the page at once. Codes 40 and 38 turn it only at the last or first row, on
// the second press there: the first raises the counter from 0 to 1, the second finds 1, turns the
// page and resets it. Each direction clears the other's counter, so presses in opposite directions
// do not add up.
void KvDbGrid::teclaGrilla(int codigo) {
    FlexGrid& g = *MSFlexGrid1;
    if (codigo == 34) cmdSiguiente_Click();
    else if (codigo == 33) cmdAnterior_Click();
    else if (codigo == 40) {
        ContadorTeclas[0] = 0;
        if (g.Row() == g.Rows() - 1) {
            if (ContadorTeclas[1] == 1) {
                cmdSiguiente_Click();
                ContadorTeclas[1] = 0;
            } else {
                ++ContadorTeclas[1];
            }
        }
    } else if (codigo == 38) {
        ContadorTeclas[1] = 0;
        if (g.Row() == 1) {
            if (ContadorTeclas[0] == 1) {
                cmdAnterior_Click();
                ContadorTeclas[0] = 0;
            } else {
                ++ContadorTeclas[0];
            }
        }
    }
    if (codigo == 39 || codigo == 37) {
        const int paso = codigo == 39 ? 1 : -1;
        // Steps over columns of width 20 or less, starting with the current one. From column 3
        // with width 0 and column 4 with width 900, code 39 selects column 4. If no wide enough
        // column lies that way, the selection stays.
        for (int c = g.Col(); c >= 0 && c < g.Cols(); c += paso)
            if (g.ColWidth(c) > 20) {
                g.setCol(c);
                break;
            }
        if (pPintaFilaSel) pintarCelda(true);
        Q_EMIT MsFlexGridEnterCell();
    }
}
