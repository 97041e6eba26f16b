// Loading, paging, filling, totals and the stored column choice of the data grid.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Montos.h"
#include "core/MostrarError.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "core_ui/IniciarAplicacion.h"
#include "dataaccess/DataAccess.h"
#include "grid/ColumnasGuardadas.h"
#include "grid/KvDbGrid.h"
#include "grid/LecturaGrid.h"
#include "grid/Saltando.h"
#include "windows/WriteWait.h"

namespace {

constexpr Qt::CaseSensitivity kSinMayusculas = Qt::CaseInsensitive;
// Blue and green full, red zero in this byte order: cyan, the colour TotalizadorFinal falls back
// to while gColorTot is 0.
constexpr int kCian = 0xFFFF00;  // &HBBGGRR

// AsignarOrdinal writes this text into the cell and then adds up what it reads back from it, so a
// column's sum agrees with the amounts on screen.
QString montoSuma(const QString& texto) { return CommonTools::FixWidth(FmtMoneda(texto, 2, true), 15); }

// The text of an amount as the grid writes it back into a cell.
QString textoMonto(double valor) { return CommonTools::NullToText(QVariant(valor)); }

// A row's ordinal, as QString::number writes it: a page writes thousands of them, and the
// digits written straight into the text cost a fraction of the general number formatting.
// Written into the cell's own buffer when it is the cell's alone and large enough (the
// ordinal of the page read before), so a page's ordinals allocate nothing.
void escribirOrdinal(QString& destino, qint64 n) {
    // The digit loop below needs a number that is not negative, because n % 10 takes the sign of n
    // and would give characters outside 0 to 9.
    if (n < 0) {
        destino = QString::number(n);
        return;
    }
    // The largest qint64 has 19 digits, so 20 places hold any value that reaches here.
    char16_t digitos[20];
    char16_t* p = digitos + 20;
    // Digits come out last one first and fill the buffer from its end: 4007 stores 7, 0, 0, 4 and
    // p stops on the 4, with a length of 4. Testing after the step lets 0 still give one digit.
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    const qsizetype largo = digitos + 20 - p;
    if (destino.isDetached() && destino.capacity() >= largo) {
        destino.resize(largo);
        std::copy(p, p + largo, reinterpret_cast<char16_t*>(destino.data()));
    } else {
        destino = QString(reinterpret_cast<const QChar*>(p), largo);
    }
}

}  // namespace

// Looks the field up in the equivalences LoadKvDBGrid took from the current query. The leading
// "::" is needed: the member has the same name as the free function and hides it.
QString KvDbGrid::EquiCampo(const QString& campo, bool equivalencia) const {
    return ::EquiCampo(Equivalencias, campo, equivalencia);
}

// Lets pending events run, so the progress bar repaints and clicks are handled during a load.
// Handlers may change the grid's state meanwhile, so code after a call must not count on values
// read before it.
void KvDbGrid::ceder() { QCoreApplication::processEvents(); }

// The provider's name is tested before the dialect, so an Oracle provider wins whatever dialect()
// says. Anything that is neither Oracle nor SQLite gets the SQL Server form.
FormaPaginado KvDbGrid::formaPaginado() const {
    DataAccess& principal = ConexionPrincipal();
    if (principal.DefaultProvider().contains(QLatin1String("ORACLE"), kSinMayusculas)) return FormaPaginado::Oracle;
    if (principal.dialect() == SqlDialect::SQLite) return FormaPaginado::Sqlite;
    return FormaPaginado::SqlServer;
}

// Starts a query from scratch: derives the equivalences and source table from sql_, clears what
// the previous load left, then probes the fields, reads the stored choice and goes to
// CargarPaginas. The page itself is filled further down, through MostrarPagina, cboPagSelect_Click
// and CargarGrid.
void KvDbGrid::LoadKvDBGrid() {
    // A joined or grouped query loses the column chooser and the ordering buttons. Both words need
    // a blank on each side to be noticed, and the two properties stay changed after the load.
    if (sql_.contains(QLatin1String(" join "), kSinMayusculas) ||
        sql_.contains(QLatin1String(" group by "), kSinMayusculas)) {
        columnas_ = false;
        ocultarOrdenar_ = true;
    }
    Equivalencias = Equias(sql_);
    setEnabled(true);
    cmdColumnas->setVisible(columnas_);
    for (QWidget* w : {static_cast<QWidget*>(ImgOrdenN), static_cast<QWidget*>(ImgOrdenDesc),
                       static_cast<QWidget*>(ImgOrdenAsc), static_cast<QWidget*>(Toolbar2)})
        w->setVisible(!ocultarOrdenar_);
    acomodarBarras();  // the command bar's buttons just shown or hidden
    sql_ += QLatin1Char(' ');
    TablaOrigen = TablaDeConsulta(sql_);
    // Zero is what makes CargarPaginas count the rows; with any other value it would reuse the
    // count of the previous query.
    TotalRegistros = 0;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    FiltroBusqueda.clear();
    ColumnaOrden = 0;
    CondicionWhere.clear();
    // CargarCampos appends to CamposFecha, so without clearing it here the date fields of
    // successive loads would pile up.
    CamposFecha.clear();
    // Runs before LeerCampos, so it probes with the camposSel_ in force at that moment; a stored
    // choice read afterwards shapes the page's select list.
    CargarCampos();
    // Must be cleared before CargarPaginas, which gives up at once when it finds the flag set.
    CargaCancelada = false;
    // The button's own setting: the choice is read only where the user can make one.
    if (!cmdColumnas->isHidden()) LeerCampos();
    CargarPaginas();
}

// Probes the query for its fields in one step and, in a second, derives the select list, the date
// columns and the entries of the search combo. Those entries come from the query's own fields or,
// when camposSel_ holds a choice, from ListaCamposSel.
void KvDbGrid::CargarCampos() {
    txtBuscar->setText(QStringLiteral("Ingrese el texto a buscar..."));
    QPalette p = txtBuscar->palette();
    p.setColor(QPalette::Text, colorVb(2));
    txtBuscar->setPalette(p);
    ListaCampos.clear();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem(QStringLiteral("Todos"));

    const bool conSeleccion = !camposSel_.trimmed().isEmpty();
    const QString sonda = SentenciaSonda(sql_, conSeleccion);
    std::vector<CampoSonda> campos;
    ListasCampos listas;
    const StepRunner pasos(QString(), mostrarErrorReporter());
    pasos.run({
        [&] {
            // Whatever the step fills is emptied first, so running it twice leaves no fields of an
            // earlier attempt.
            campos_.clear();
            campos.clear();
            campos = LecturaGrid::Sondear(sonda);
        },
        [&] {
            listas = ArmarCampos(campos, conSeleccion, formatDate_, primaryKey_, sonda);
            campos_ = listas.Campos;
            ListaCampos = listas.ListaCampos;
            ColumnasFecha.clear();
            // Without a choice the probe's field types tell which columns are dates. The return
            // ends this step, as the rest of it handles a choice.
            if (!conSeleccion) {
                for (const CampoSonda& c : campos)
                    if (DataAccess::IsDateType(c.tipo)) ColumnasFecha << c.nombre;
                CamposFecha += listas.CamposFecha;
                CboFiltroCampo->addItems(listas.busqueda);
                return;
            }
            // A chosen date column is read through CONVERT: its name is the one inside it (the
            // commas of the list may already be "|").
            static const QRegularExpression convertida(QStringLiteral(R"(CONVERT\(NVARCHAR[,|]\[([^\]]+)\][,|])"),
                                                       QRegularExpression::CaseInsensitiveOption);
            // Both CONVERT(NVARCHAR,[Fecha],103) and CONVERT(NVARCHAR|[Fecha]|103) yield Fecha.
            // The second form appears because CargarGrid turns the commas of camposSel_ into bars
            // in place.
            for (auto it = convertida.globalMatch(camposSel_); it.hasNext();) ColumnasFecha << it.next().captured(1);
            // The search columns of a choice: the chosen ones, without the key that ends it.
            QString resto =
                QString(ListaCamposSel).replace(QStringLiteral(", "), QStringLiteral("|")) + QLatin1Char('|');
            QStringList elegidas;
            while (!resto.trimmed().isEmpty()) {
                // The bar added at the end of resto means one is found on each turn. "[A], [B],
                // [ID]" becomes "[A]|[B]|[ID]|" and splits into A, B and ID, with the brackets
                // taken off.
                const int barra = resto.indexOf(QLatin1Char('|'));
                elegidas << resto.left(barra).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
                resto = resto.mid(barra + 1);
            }
            if (!elegidas.isEmpty()) elegidas.removeLast();
            CboFiltroCampo->addItems(elegidas);
        },
    });
}

// Counts the rows if no count is held, turns the count into page entries, keeps the current page
// within them and has MostrarPagina open it. The progress bar moves on between the steps.
void KvDbGrid::CargarPaginas() {
    const StepRunner pasos(QStringLiteral("CargarPaginas"), mostrarErrorReporter());
    qint64 paginas = 0;
    if (!pasos.step([&] {
            Pbar->setRange(0, 100);
            ceder();
            Pbar->setValue(30);
            Pbar->show();
            CmdCancel->show();
            PicMsg->hide();
        }))
        return;
    // Tested after the events above have run, so a load cancelled by then ends before the count,
    // which reads the database.
    if (CargaCancelada) return;
    const auto outcome = pasos.run({
        [&] {
            // A count already held is reused. Whoever changes the query or the search must set
            // TotalRegistros to 0 first, or the pages of the old count remain.
            if (TotalRegistros != 0) return;
            QString q = sql_;
            if (!FiltroBusqueda.isEmpty()) {
                // The condition has to come before any ordering, and a count does not depend on
                // order, so the statement is cut at "Order by". Without one, the select list is
                // rebuilt from the chosen or full fields and joined to the query from " FROM" on.
                const int orden = sql_.indexOf(QLatin1String("Order by"), 0, kSinMayusculas);
                if (orden >= 0) {
                    q = sql_.left(orden);
                } else {
                    QString lista = camposSel_.isEmpty() ? campos_ : camposSel_;
                    ArmarListaCampos(Equivalencias, lista);
                    const int from = sql_.indexOf(QLatin1String(" FROM"), 0, kSinMayusculas);
                    q = QStringLiteral("SELECT ") + lista.replace(QLatin1Char('|'), QLatin1Char(',')) +
                        (from < 0 ? QString() : sql_.mid(from));
                }
                // The query's own condition and the search each in parentheses.
                const int where = q.indexOf(QLatin1String("where"), 0, kSinMayusculas);
                // "select * from T where a = 1 or b = 2" with search F becomes "... where (a = 1
                // or b = 2) and (F)". Without the parentheses "and" would bind tighter than "or",
                // and rows with a = 1 would escape the search. The 5 is the length of "where".
                if (sql_.contains(QLatin1String("Where"), kSinMayusculas) && where >= 0)
                    q = q.left(where + 5) + QStringLiteral(" (") + q.mid(where + 5).trimmed() +
                        QStringLiteral(") and (") + FiltroBusqueda + QStringLiteral(")");
                else
                    q += QStringLiteral(" where ") + FiltroBusqueda;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ceder();
            // The unpaged statement, search included, is kept before counting, so it is there even
            // if the count fails.
            SqlCompleta = q;
            QStringList nombres;
            qint64 total = 0;
            try {
                total = LecturaGrid::ContarFilas(q, nombres);
            } catch (...) {
                // Override cursors stack, so the one set above must be taken off on failure too;
                // otherwise the whole application would keep the wait cursor. The exception then
                // goes on to the step runner.
                QApplication::restoreOverrideCursor();
                throw;
            }
            ceder();
            QApplication::restoreOverrideCursor();
            TotalRegistros = total;
            // With no rows the search is dropped before the page statement is built, and the grid
            // shows the field names over one blank row. Names start at column 1 because column 0
            // belongs to the ordinals.
            if (total == 0) {
                FiltroBusqueda.clear();
                TotalRegistros = 0;
                MSFlexGrid1->setCols(2);
                for (int i = 0; i < nombres.size(); ++i) {
                    MSFlexGrid1->setCols(i + 3);
                    MSFlexGrid1->setTextMatrix(0, i + 1, nombres[i]);
                }
                MSFlexGrid1->setRows(2);
                for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->setTextMatrix(1, c, QString());
                ceder();
            }
        },
        [&] {
            Pbar->setValue(70);
            // Signals are held back while the list is rebuilt, so that emptying or filling it is
            // not taken for a user choosing a page.
            cboPagSelect->blockSignals(true);
            cboPagSelect->clear();
            cboPagSelect->blockSignals(false);
        },
        [&] {
            // The pages by arithmetic: one entry per page, the last one possibly shorter.
            paginas = TotalRegistros > 0 && pageSize_ > 0 ? CantidadPaginas(TotalRegistros, pageSize_) : 0;
            // 8500 rows at 4000 a page give the entries 1, 2 and 3, the last page holding 500. No
            // rows, or a page size of 0, give no entries here.
            QStringList entradas;
            entradas.reserve(static_cast<int>(paginas));
            for (qint64 p = 1; p <= paginas; ++p) entradas << QString::number(p);
            cboPagSelect->blockSignals(true);
            cboPagSelect->addItems(entradas);
            // With nothing selected, MostrarPagina sees the wanted page as a change and loads it.
            // If the first entry stayed selected, page 1 would count as already shown.
            cboPagSelect->setCurrentIndex(-1);
            cboPagSelect->blockSignals(false);
            ceder();
        },
        [&] {
            Pbar->setValue(90);
            // A current page past the end moves back to the last one. With no pages it becomes 0,
            // which MostrarPagina turns into 1.
            if (paginaActual_ > paginas) paginaActual_ = static_cast<int>(paginas);
            ultimaPagina_ = static_cast<int>(paginas);
        },
        [&] {
            // One entry is kept even when there are no pages, because selecting an entry is what
            // makes MostrarPagina call CargarGrid.
            if (cboPagSelect->count() == 0) {
                cboPagSelect->blockSignals(true);
                cboPagSelect->addItem(QStringLiteral("1"));
                cboPagSelect->setCurrentIndex(-1);
                cboPagSelect->blockSignals(false);
            }
        },
        [&] {
            ceder();
            Pbar->setValue(100);
            MostrarPagina();
        },
        [&] {
            ceder();
            CmdCancel->hide();
            Pbar->hide();
        },
    });
    (void)outcome;
}

// Goes to a page by selecting its entry in the combo. A page past the last is ignored, and asking
// for the entry already selected does not read the data again.
void KvDbGrid::CargarPagina(int cual) {
    if (cual > ultimaPagina_) return;
    paginaActual_ = cual;
    lblPaginas->setText(QStringLiteral("        Página        %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    const int indice = paginaActual_ - 1;
    if (indice >= 0 && indice < cboPagSelect->count() && indice != cboPagSelect->currentIndex()) {
        cboPagSelect->blockSignals(true);
        cboPagSelect->setCurrentIndex(indice);
        cboPagSelect->blockSignals(false);
        cboPagSelect_Click();
    }
    // The combo normally matches by now, so the call just brings the numbers and the label up to
    // date.
    MostrarPagina();
}

// Works as a pair with cboPagSelect_Click, each calling the other. For page 3 with nothing
// selected, it selects index 2 and calls the click, which calls back here; the index now matches,
// so the second pass returns and the click goes on to CargarGrid. Selecting before calling is what
// ends the recursion.
void KvDbGrid::MostrarPagina() {
    saltando([&] {
        if (paginaActual_ == 0) paginaActual_ = 1;
        if (ultimaPagina_ == 0) ultimaPagina_ = 1;
    });
    saltando([&] {
        lblPaginas->setText(QStringLiteral("        Página        %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    });
    saltando([&] {
        // Selecting another entry is what loads the page (the page combo's click handling).
        const int indice = paginaActual_ - 1;
        if (indice < 0 || indice >= cboPagSelect->count() || indice == cboPagSelect->currentIndex()) return;
        cboPagSelect->blockSignals(true);
        cboPagSelect->setCurrentIndex(indice);
        cboPagSelect->blockSignals(false);
        cboPagSelect_Click();
    });
}

// An empty combo text reads as 0, which MostrarPagina corrects to 1. While ActualizandoCombos is
// set the page number and label change, but no data is read.
void KvDbGrid::cboPagSelect_Click() {
    paginaActual_ = cboPagSelect->currentText().toInt();
    MostrarPagina();
    if (!ActualizandoCombos) CargarGrid();
}

// The grid's current column decides the ordering: its title is turned back into a field through
// EquiCampo. Code that wants another order must move the grid to that column before CargarGrid.
void KvDbGrid::ArmarOrden() {
    saltando([&] { ColumnaOrden = MSFlexGrid1->Col(); });
    QString col;
    saltando([&] {
        col = EquiCampo(QStringLiteral("[") + MSFlexGrid1->TextMatrix(0, ColumnaOrden) + QStringLiteral("]"), false);
    });
    // orderBy_ goes in and comes out, so each load starts from the clause the previous one left.
    saltando([&] { orderBy_ = ::ArmarOrden(orderBy_, sql_, col, ordenSent_, order_); });
    saltando([&] { StatusBar1->showMessage(QStringLiteral(" Orden: ") + orderBy_); });
}

// Builds the statement of the current page step by step, opens it, fills the grid, then sets
// widths, ordinals and totals. Nothing on screen is replaced until the open has succeeded.
void KvDbGrid::CargarGrid() {
    const StepRunner pasos(QStringLiteral("CargarGrid"), mostrarErrorReporter());
    QString sentencia;
    const auto outcome = pasos.run({
        [&] {
            Pbar->setRange(0, 100);
            Pbar->setValue(10);
        },
        [&] {
            // Has to come before the statement is put together, since its last part is orderBy_.
            ArmarOrden();
            Pbar->setValue(20);
        },
        [&] {
            CondicionWhere = SepararWhereOrden(sql_, FiltroBusqueda);
            sentencia = QStringLiteral("SELECT ");
            Pbar->setValue(30);
        },
        [&] {
            // Commas become bars in the property itself, not in a copy, so later readers of
            // camposSel_ must accept both separators.
            if (!camposSel_.isEmpty()) {
                camposSel_.replace(QLatin1Char(','), QLatin1Char('|'));
            } else {
                // "Decimal(10,2)" first becomes "Decimal(14â2)", so its inner comma is not turned
                // into a bar with the separators; the last replacement then gives "Decimal(14,2)".
                // The precision grows from 10 to 14 on the way.
                campos_.replace(QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14\u00E22)"), kSinMayusculas);
                campos_.replace(QLatin1Char(','), QLatin1Char('|'));
                campos_.replace(QChar(0x00E2), QLatin1Char(','));
            }
        },
        [&] {
            // A copy is worked on, so the property keeps its bars while the statement gets commas.
            QString lista = camposSel_.isEmpty() ? campos_ : camposSel_;
            ArmarListaCampos(Equivalencias, lista);
            // Only the select list's separators turn back into commas: the query's own text
            // (literals, the search) keeps every "|".
            sentencia += QLatin1Char(' ') + lista.replace(QLatin1Char('|'), QLatin1Char(','));
            Pbar->setValue(40);
        },
        [&] {
            DatosPaginado d;
            // An emptied key name goes back to ID and stays so in the property.
            if (primaryKey_.isEmpty()) primaryKey_ = QStringLiteral("ID");
            d.sql = sql_;
            d.primaryKey = primaryKey_;
            d.pageSize = pageSize_;
            // No page chosen reads the current page, never a negative skip count.
            d.pagina = cboPagSelect->currentText().toLongLong();
            if (d.pagina <= 0) d.pagina = paginaActual_ > 0 ? paginaActual_ : 1;
            d.condicionWhere = CondicionWhere;
            d.orderBy = orderBy_;
            d.filtroBusqueda = FiltroBusqueda;
            d.find = find_;
            sentencia += QLatin1Char(' ') + ArmarSqlPaginado(d, formaPaginado()) + QLatin1Char(' ') + CondicionWhere +
                         QLatin1Char(' ') + orderBy_;
        },
    });
    // A statement left half built is not opened, and the grid keeps the page it has.
    if (outcome == StepsOutcome::Left) return;

    saltando([&] { Pbar->setValue(50); });
    // A query that cannot be paged runs as the host wrote it, in place of everything built above,
    // so the search and the ordering are not added to it.
    if (SinPaginado(sql_)) sentencia = sql_;

    // The open: a column the grid's own list names but the query lacks (207) falls back to the
    // host's statement unpaged; any other failure is reported and the grid keeps its page.
    Recordset rs;
    bool sinLista = false;
    // Repeats the open as long as the user answers Retry. Any other answer returns while the old
    // page is still in the grid and SentenciaPagina still names the statement that filled it.
    for (;;) {
        try {
            LecturaGrid::AbrirPagina(sentencia, sql_, sinLista, rs);
            break;
        } catch (const DbFailure& f) {
            ConexionPrincipal().Connection().Errors().Clear();
            if (MostrarError(f.info(), Dialogs::ErrorButtons, QStringLiteral("CargarGrid")) == Dialogs::Retry) continue;
            return;
        } catch (const BuzonError& e) {
            if (MostrarError(e.info(), Dialogs::ErrorButtons, QStringLiteral("CargarGrid")) == Dialogs::Retry) continue;
            return;
        }
    }
    SentenciaPagina = sentencia;
    saltando([&] { Pbar->setValue(60); });

    // Painting stays off until the page is complete. A return added before setRedraw(true) would
    // leave the grid frozen.
    MSFlexGrid1->setRedraw(false);
    // A recordset just opened that stands at Bof has no rows: the titles are written from column 1
    // and a single blank row is left under them.
    if (rs.Bof()) {
        FiltroBusqueda.clear();
        TotalRegistros = 0;
        for (int i = 0; i < rs.FieldCount(); ++i)
            saltando([&] { MSFlexGrid1->setTextArray(i + 1, rs.Fields(i).Name()); });
        saltando([&] {
            MSFlexGrid1->setRows(2);
            for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->setTextMatrix(1, c, QString());
        });
    } else {
        saltando([&] { MSFlexGrid1->cargarRecordset(rs); });
    }
    // Everything after this works on the cells, so the recordset is released before widths, totals
    // and the host's handlers run.
    rs.Close();
    saltando([&] { Pbar->setValue(70); });
    if (!anchoColFijo_) AjustarColumnas();
    saltando([&] { Pbar->setValue(80); });
    saltando([&] { AjustarColumnaOrdinal(); });
    saltando([&] { Pbar->setValue(90); });
    AsignarOrdinal();
    saltando([&] { Pbar->setValue(100); });
    MSFlexGrid1->setRedraw(true);
    CargaCancelada = false;
    // The signal passes the number by reference, so a directly connected host can change it. The
    // changed value becomes the current page number without loading anything.
    int pagina = paginaActual_;
    Q_EMIT PaginaCargada(pagina);
    paginaActual_ = pagina;
    saltando([&] { Pbar->setValue(0); });
}

// Sizes each column but the ordinal one from its longest text, the title in row 0 included,
// measured as that many X.
void KvDbGrid::AjustarColumnas() {
    for (int c = 1; c < MSFlexGrid1->Cols(); ++c) {
        saltando([&] {
            // Every cell of the page once, straight from the page model.
            const FlexGridModel& m = MSFlexGrid1->modelo();
            qsizetype n = 0;
            for (int r = 0; r < m.filas(); ++r) n = std::max(n, m.celda(r, c).texto.size());
            const int w = MSFlexGrid1->anchoTexto(QString(n, QLatin1Char('X')));
            // A longest text of 19 characters gets the width of 19 X plus 500, and one of 20 gets
            // 20 X less 600.
            MSFlexGrid1->setColWidth(c, n < 20 ? w + 500 : w - 600);
        });
    }
}

// Brings the combos into line with the grid's state, tints the title of the ordering column and
// gives columns of width 0 a width taken from their titles.
void KvDbGrid::AjustarColumnaOrdinal() {
    if (CboRegistros->currentText().isEmpty() && pageSize_ == 0) {
        // The flag keeps a page load from starting if the change of selection leads to
        // cboPagSelect_Click.
        ActualizandoCombos = true;
        CboRegistros->setCurrentIndex(0);
        ActualizandoCombos = false;
    } else {
        CboRegistros->setCurrentText(QString::number(pageSize_));
    }
    // With no page selected it picks the current one, or the last if the current is beyond it:
    // page 5 of 3 selects index 2. The click then runs a whole CargarGrid inside the one in
    // progress.
    if (cboPagSelect->currentText().isEmpty()) {
        const int indice = paginaActual_ > ultimaPagina_ ? ultimaPagina_ - 1 : paginaActual_ - 1;
        if (indice >= 0 && indice < cboPagSelect->count()) {
            cboPagSelect->blockSignals(true);
            cboPagSelect->setCurrentIndex(indice);
            cboPagSelect->blockSignals(false);
            cboPagSelect_Click();
        }
    }
    if (CboFiltroCampo->currentText().isEmpty()) CboFiltroCampo->setCurrentIndex(0);
    if (ColumnaOrden < MSFlexGrid1->Cols()) {
        // setCellBackColor paints the current cell, so the grid is moved to the title first. That
        // leaves it on row 0, which AsignarOrdinal later corrects.
        MSFlexGrid1->setRow(0);
        MSFlexGrid1->setCol(ColumnaOrden);
        if (ordenSent_ == 1) MSFlexGrid1->setCellBackColor(QColor(217, 246, 210));
        if (ordenSent_ == 2) MSFlexGrid1->setCellBackColor(QColor(238, 214, 238));
    }
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        if (MSFlexGrid1->ColWidth(c) == 0)
            MSFlexGrid1->setColWidth(
                c, MSFlexGrid1->anchoTexto(QString(2 * MSFlexGrid1->TextMatrix(0, c).size(), QLatin1Char('X'))));
}

// Numbers the rows of the page, formats and adds up the columns named in pCamposTotalizar, tints
// alternate rows, and appends the sums row and, if asked, the final total.
void KvDbGrid::AsignarOrdinal() {
    FlexGrid& g = *MSFlexGrid1;
    const QStringList nombres = pCamposTotalizar.split(QLatin1Char(','));
    // Splitting an empty text still gives one empty name, so the size alone cannot tell whether
    // there is anything to add up.
    const bool sumas = nombres.size() > 1 || !pCamposTotalizar.trimmed().isEmpty();
    std::vector<int> columna(static_cast<size_t>(nombres.size()), 0);
    std::vector<double> suma(static_cast<size_t>(nombres.size()), 0.0);
    if (sumas) {
        for (int i = 1; i < g.Cols(); ++i)
            for (int j = 0; j < nombres.size(); ++j)
                saltando([&] {
                    // Case is ignored but blanks count, so names in the list must follow the comma
                    // directly to match a title.
                    if (nombres[j].compare(g.TextMatrix(0, i), kSinMayusculas) == 0)
                        columna[static_cast<size_t>(j)] = i;
                });
    }
    // Page 3 at 4000 rows starts at 8000, so its first row is numbered 8001. Widening before the
    // multiplication keeps large page numbers from overflowing an int.
    const qint64 desplazamiento = static_cast<qint64>(paginaActual_ - 1) * pageSize_;
    const QColor tinte = QPalette().color(QPalette::Button);
    bool alterna = false;
    const int filas = g.Rows();
    int r = 1;
    for (; r <= filas - 1; ++r) {
        if (sumas) {
            for (int j = 0; j < nombres.size(); ++j)
                saltando([&] {
                    const int c = columna[static_cast<size_t>(j)];
                    g.setTextMatrix(r, c, montoSuma(g.TextMatrix(r, c)));
                    suma[static_cast<size_t>(j)] += CommonTools::ToCurrency(g.TextMatrix(r, c));
                });
        }
        saltando([&] {
            // What setTextMatrix does, with the text written in place.
            (void)g.TextMatrix(r, 0);
            escribirOrdinal(g.modelo().celda(r, 0).texto, r + desplazamiento);
            // The text was written straight into the model's cell, so the change has to be
            // reported by hand.
            g.modelo().cambiada(r, 0);
        });
        // The flag starts false, so the first data row stays plain and the second is tinted.
        // Column 0 keeps its own colour.
        if (pColorIntercalado) {
            if (alterna) {
                for (int c = 1; c < g.Cols(); ++c) g.modelo().celda(r, c).fondo = tinte;
                g.modelo().cambiada(r, 1);
            }
            alterna = !alterna;
        }
    }
    if (sumas) {
        saltando([&] {
            g.setRows(g.Rows() + 1);
            g.setRow(g.Rows() - 1);
            for (int j = 0; j < nombres.size(); ++j) {
                saltando([&] {
                    g.setCol(columna[static_cast<size_t>(j)]);
                    g.setTextMatrix(g.Rows() - 1, g.Col(), montoSuma(textoMonto(suma[static_cast<size_t>(j)])));
                    g.setCellBackColor(QColor(255, 255, 0));
                });
            }
        });
    }
    // Comes after the sums row because TotalizadorFinal takes its values from the last row of the
    // grid.
    if (gTotalFinal) saltando([&] { TotalizadorFinal(); });
    saltando([&] {
        // After the loop r is one past the last row numbered. A first page of 4000 rows ends with
        // 4001, four digits, and gets the width of five X.
        g.setColWidth(0, g.anchoTexto(QString(QString::number(r + desplazamiento).size() + 1, QLatin1Char('X'))));
    });
    saltando([&] {
        // Row 0 holds the titles, so a current cell left there moves to the first data row before
        // the grid takes the focus.
        if (g.Row() == 0) g.setRow(1);
        g.setFocus();
    });
    saltando([&] { LblTotalReg->setText(QStringLiteral("Total Reg: %1").arg(g.Rows() - 1)); });
}

// Paints through the current cell, so the grid ends on this row at its last column; a caller that
// needs its former position must save it. Column 0 is not painted.
void KvDbGrid::ResaltarFila(int fila) {
    FlexGrid& g = *MSFlexGrid1;
    g.setRedraw(false);
    for (int c = 1; c < g.Cols(); ++c) {
        g.setRow(fila);
        g.setCol(c);
        g.setCellBackColor(QColor(192, 192, 192));
    }
    g.setRedraw(true);
}

// Paints the row white whatever colour it had, the alternate tint included, and moves the current
// cell as ResaltarFila does.
void KvDbGrid::LimpiarFila(int fila) {
    FlexGrid& g = *MSFlexGrid1;
    saltando([&] { g.setRedraw(false); });
    for (int c = 1; c < g.Cols(); ++c)
        saltando([&] {
            g.setRow(fila);
            g.setCol(c);
            g.setCellBackColor(QColor(255, 255, 255));
        });
    saltando([&] { g.setRedraw(true); });
}

// The first title that matches wins, ignoring case and outer blanks. No match returns Cols(), one
// past the last column, so 6 on a grid of six columns means not found.
int KvDbGrid::IndexColGrid(const QString& titulo, const FlexGrid& grid) const {
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.TextMatrix(0, c).trimmed().compare(titulo.trimmed(), kSinMayusculas) == 0) return c;
    return grid.Cols();
}

// Adds a last row whose one amount combines the values of the row before it, using gOperacion.
// Each stage runs through paso, and a stage that fails ends the method with the earlier ones
// already applied.
void KvDbGrid::TotalizadorFinal() {
    FlexGrid& g = *MSFlexGrid1;
    const StepRunner pasos(QString(), mostrarErrorReporter());
    QStringList titulos;
    QStringList valores;
    int resultado = 0;
    auto paso = [&](const std::function<void()>& f) { return pasos.step(f); };
    if (!paso([&] {
            titulos = !gCamposSum.isEmpty()         ? gCamposSum.split(QLatin1Char(','))
                      : !pCamposTotalizar.isEmpty() ? pCamposTotalizar.split(QLatin1Char(','))
                                                    : QStringList{QStringLiteral("Importe")};
        }))
        return;
    // The values follow the grid's columns, not the order of the titles.
    if (!paso([&] {
            // Columns are the outer loop, so with "-" or "/" the leftmost column is the first
            // operand, however the titles are listed.
            for (int c = 0; c < g.Cols(); ++c)
                for (const QString& t : titulos)
                    if (t.compare(g.TextMatrix(0, c), kSinMayusculas) == 0)
                        valores << textoMonto(CommonTools::ToCurrency(g.TextMatrix(g.Rows() - 1, c)));
            // Thrown before any row is added, so titles that match nothing leave the grid as it
            // was.
            if (valores.isEmpty())
                throw BuzonError(9, QStringLiteral("Ninguna columna del total final se encuentra en la grilla."),
                                 QStringLiteral("KvDbGrid"));
        }))
        return;
    if (!paso([&] {
            // Defaults are stored in the public variables and hold for later pages too. A colour
            // of 0 means not set, so black cannot be asked for; the default result column is the
            // one titled in column 2.
            if (gColorTot == 0) gColorTot = kCian;
            if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
            if (gColumnaTotalF.isEmpty()) gColumnaTotalF = g.TextMatrix(0, 2);
        }))
        return;
    if (!paso([&] { resultado = IndexColGrid(gColumnaTotalF, g); })) return;
    // The row is added after the values are read, since they come from what was the last row until
    // now.
    if (!paso([&] { g.setRows(g.Rows() + 1); })) return;
    if (!paso([&] { g.setRow(g.Rows() - 1); })) return;
    if (!paso([&] { g.setCol(resultado); })) return;
    if (!paso([&] { g.setCellBackColor(colorVb(gColorTot)); })) return;
    // Combines from left to right, the cell holding the running result: 100, 30 and 20 with "-"
    // give 100, then 70, then 50. The first value is stored as it is.
    for (const QString& valor : valores) {
        if (!paso([&] {
                const int fila = g.Rows() - 1;
                const QString actual = g.TextMatrix(fila, resultado);
                if (actual.isEmpty()) {
                    g.setTextMatrix(fila, resultado, valor);
                    return;
                }
                const double a = CommonTools::ToCurrency(actual);
                const double b = CommonTools::ToCurrency(valor);
                const QString op = gOperacion;
                // An operator other than the four below keeps the running result, so the first
                // value stands.
                QString nuevo = actual;
                if (op == QLatin1String("+"))
                    nuevo = textoMonto(CommonTools::ToCurrency(QString::number(a + b, 'f', 4)));
                else if (op == QLatin1String("*"))
                    nuevo = textoMonto(CommonTools::ToCurrency(QString::number(a * b, 'f', 4)));
                else if (op == QLatin1String("-"))
                    nuevo = textoMonto(CommonTools::ToCurrency(QString::number(a - b, 'f', 4)));
                else if (op == QLatin1String("/")) {
                    // A zero divisor ends the method through the failed step, before the result is
                    // formatted or the caption written.
                    if (b == 0) throw BuzonError(11, QStringLiteral("División por cero"), QStringLiteral("KvDbGrid"));
                    nuevo = textoMonto(a / b);
                }
                g.setTextMatrix(fila, resultado, nuevo);
            }))
            return;
    }
    if (!paso([&] {
            // Formatting waits until the arithmetic is over, because each turn of the loop parses
            // the cell again.
            g.setTextMatrix(g.Rows() - 1, resultado, FmtMoneda(g.TextMatrix(g.Rows() - 1, resultado), -1, false));
        }))
        return;
    if (!paso([&] {
            if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
            // The caption goes to the left of the result, so 5 puts it in 4. For 0 or 1 it goes to
            // the right, which keeps it out of the ordinal column: 1 puts it in 2.
            const int leyenda = resultado <= 1 ? resultado + 1 : resultado - 1;
            g.setTextMatrix(g.Rows() - 1, leyenda, gLeyendaTot);
            g.setRow(g.Rows() - 1);
            g.setCol(leyenda);
            g.setCellBackColor(colorVb(gColorTot));
        }))
        return;
    // Relies on the current row still being the total row set with the caption, and moves just the
    // column.
    if (gPintarFila) {
        paso([&] {
            for (int c = 0; c < g.Cols(); ++c) {
                g.setCol(c);
                g.setCellBackColor(colorVb(gColorTot));
            }
        });
    }
}

// The choice is looked up by program, command line and user. When none is stored, camposSel_ keeps
// the host's value.
void KvDbGrid::LeerCampos() {
    DataAccess& principal = ConexionPrincipal();
    const auto guardada = ColumnasGuardadas::Leer(
        principal, ColumnasGuardadas::Formulario(NombreEjecutable(), LineaDeComandos()), principal.User);
    if (guardada) camposSel_ = *guardada;
}

// The form, user and columns are copied into the task because the write may run after the grid has
// changed or gone, and the grid itself is not captured. The connection is held by reference and
// must outlive the write. A failed write clears the connection's errors and tells the user
// nothing.
void KvDbGrid::GrabaCampos() {
    DataAccess& principal = ConexionPrincipal();
    // The choice is a convenience the grid already shows: written in its turn for the database
    // (at once when it is free, else as soon as another workstation lets it go), never waited on
    // by the grid.
    WriteWait::start(
        nullptr, principal,
        [&principal, formulario = ColumnasGuardadas::Formulario(NombreEjecutable(), LineaDeComandos()),
         usuario = principal.User,
         campos = camposSel_] { ColumnasGuardadas::Grabar(principal, formulario, usuario, campos); },
        [&principal](std::exception_ptr) { principal.Connection().Errors().Clear(); });
}
