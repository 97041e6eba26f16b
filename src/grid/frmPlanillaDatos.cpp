/*
 * Shows a query in a grid that fills its own top-level window. Abrir stores the query and key,
 * shows the window and then runs Form_Load, which configures the grid and loads it last. The
 * window's minimum width follows the grid's size hint, so it is worked out once when built and
 * again after the load, and resizeEvent passes each new size on to the grid.
 */
#include "grid/frmPlanillaDatos.h"

#include <QGuiApplication>
#include <QScreen>

#include "commontools/TextTools.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "datasheet/DataSheetWindow.h"
#include "grid/KvDbGrid.h"
#include "windows/ScreenFit.h"

namespace {
// Twips at the screen's 96 dots per inch.
constexpr int twips(int t) { return t * 96 / 1440; }
}  // namespace

QString LimpiarSqlPlanilla(const QString& sql) {
    using CommonTools::ReplaceText;
    QString s = ReplaceText(sql, QStringLiteral("\n"), QStringLiteral(" "));
    s = ReplaceText(s, QStringLiteral("\r\n"), QStringLiteral(" "));
    s = ReplaceText(s, QStringLiteral("\r"), QStringLiteral(" "));
    // Each pass replaces without looking again at its own result: nine blanks become five here,
    // then three, and the last pass finds no four to join.
    s = ReplaceText(s, QStringLiteral("  "), QStringLiteral(" "));
    s = ReplaceText(s, QStringLiteral("   "), QStringLiteral(" "));
    s = ReplaceText(s, QStringLiteral("    "), QStringLiteral(" "));
    return s;
}

frmPlanillaDatos::frmPlanillaDatos(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    // Qt holds the resize event of a hidden window until it is shown, so resizeEvent finds the
    // grid already made. The size comes to 704 by 409 pixels.
    resize(twips(10560), twips(6135));
    KvDbGridUDB1 = new KvDbGrid(this);
    KvDbGridUDB1->setObjectName(QStringLiteral("KvDbGridUDB1"));
    KvDbGridUDB1->move(0, 0);
    ajustarAncho();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void frmPlanillaDatos::Form_Load() {
    // Each step stands alone: a failing one leaves the others to run.
    KvDbGridUDB1->pColorIntercalado = true;
    KvDbGridUDB1->setColumnas(true);
    KvDbGridUDB1->setPrimaryKey(PrimaryKey);
    KvDbGridUDB1->setPageSize(2000);
    KvDbGridUDB1->setSql(LimpiarSqlPlanilla(sql));
    KvDbGridUDB1->pConnString = ConexionPrincipal().ConnectionString();
    KvDbGridUDB1->LoadKvDBGrid();
    ajustarAncho();
}

void frmPlanillaDatos::ajustarAncho() {
    setMinimumWidth(KvDbGridUDB1->minimumSizeHint().width() + twips(100));
    if (width() < minimumWidth()) resize(minimumWidth(), height());
}

void frmPlanillaDatos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    // The margin is 6 pixels, 100 twips rounded down; the floor of 0 keeps a tiny window from
    // giving a negative size.
    KvDbGridUDB1->resize(std::max(0, width() - twips(100)), std::max(0, height() - twips(100)));
}

// The window has no parent and frees itself on closing, so the returned pointer is valid only
// until then.
frmPlanillaDatos* frmPlanillaDatos::Abrir(const QString& sql, const QString& primaryKey, const QString& titulo) {
    auto* w = new frmPlanillaDatos;
    (void)titulo;  // the sheet keeps its own caption
    w->sql = sql;
    w->PrimaryKey = primaryKey;
    w->show();
    w->Form_Load();
    // The loaded columns set its width.
    ScreenFit::keepOnScreen(w);
    return w;
}

void RegistrarGrid() {
    DataSheetWindow::RegistrarPlanilla([](const QString& sql, const QString& primaryKey, const QString& titulo) -> QWidget* {
        return frmPlanillaDatos::Abrir(sql, primaryKey, titulo);
    });
}
