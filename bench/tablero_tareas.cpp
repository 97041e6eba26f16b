// The technicians' task board: a load of a technician's 2,000 open tasks, with 20,000 status
// rows behind them, into the mailbox window's board (states, colours and all), against one
// query of the same tasks joining each task's newest status row, read through the same data
// layer, in the same run, rounds alternated. The board must stay within 3 times the query.
// Run by hand: build/bench/tablero_tareas [rounds]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "BenchSupport.h"
#include "commontools/NumberText.h"
#include "core/Costuras.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TableroTareas.h"
#include "workstation/Locale.h"

namespace {

// Keep this a multiple of 4: llenar makes kTareas / 4 orders of four tasks, so 2001 would still
// insert 2000 and the row check at the end of main would fail.
constexpr int kTareas = 2000;
constexpr int kEstadosPorTarea = 10;

// Fills the tables inside one transaction: 500 orders, four tasks in each, ten status rows per
// task, all for technician 7 and with no FechaRealFin given, since the reference query keeps the
// tasks where it is null.
void llenar(DataAccess& db) {
    Transaction guard(db);
    db.Run(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, usuarioasociado) VALUES ('   7', 'Ana', 'ana')"));
    db.Run(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES "
                          "('   1', 'Pendiente', 'P', 255), ('   5', 'En curso', 'P', NULL), ('   9', 'Terminada', 'F', NULL)"));
    const QDateTime hoy = QDateTime(QDate::currentDate(), QTime(0, 0));
    // Orders are dated 0 to 19 days back at midnight, so every one falls inside the 30-day window
    // both sides ask for.
    for (int o = 0; o < kTareas / 4; ++o) {
        const QString ot = QStringLiteral("0001%1A").arg(o + 1, 8, 10, QLatin1Char('0'));
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) "
                              "VALUES ('OT', ?, 0, ?, ?, ?)"),
               {ot, hoy.addDays(-(o % 20)), QStringLiteral("%1").arg(o % 90), QStringLiteral("Cliente %1").arg(o % 90)});
        for (int t = 0; t < 4; ++t) {
            // Width 4 pads with spaces on the left, so t = 0 gives "   1". These ids repeat in
            // every order; a status row is tied to its task by IDCOMPROBANTE and IDTAREA together.
            const QString tarea = QStringLiteral("%1").arg(t + 1, 4);
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, "
                                  "DESCRIPCION, HORAS, IDTECNICO, USUARIO) VALUES ('OT', ?, 0, ?, ?, ?, 60, '   7', 'ana')"),
                   {ot, t + 1, tarea, QStringLiteral("Tarea %1 de la orden %2").arg(t + 1).arg(o + 1)});
            for (int s = 0; s < kEstadosPorTarea; ++s) {
                // Numbers run on without gaps or repeats: o = 2, t = 1 takes 91 to 100. The
                // highest NROMOV of a task is its newest status, and as s ends at 9, an odd value,
                // that status is always "   1".
                const int nro = (o * 4 + t) * kEstadosPorTarea + s + 1;
                db.Run(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, "
                                      "SECUENCIA) VALUES (?, '   1', 'OT', ?, ?, ?, ?)"),
                       {nro, ot, tarea, s % 2 ? QStringLiteral("   1") : QStringLiteral("   5"), t + 1});
            }
        }
    }
    guard.commit();
}

// The reference: the same tasks with each one's newest status row, in one statement.
double consulta(DataAccess& db, qint64& suma) {
    return elapsedMs([&] {
        Recordset rs;
        // The date conditions on c also drop any task whose voucher the LEFT JOIN does not find.
        db.OpenRecordset(
            QStringLiteral(
                "SELECT t.ID, c.FECHA, c.CUENTA, c.NOMBRE, t.TC, t.IDCOMPROBANTE, t.IDTAREA, t.DESCRIPCION, t.HORAS, "
                "t.USUARIO, t.SECUENCIA, (SELECT TOP 1 s.IDESTADO FROM V_MV_STATUS s WHERE s.TC = t.TC AND "
                "s.IDCOMPROBANTE = t.IDCOMPROBANTE AND s.IDTAREA = t.IDTAREA ORDER BY s.NROMOV DESC) AS ESTADO "
                "FROM V_MV_CPTETAREAS t LEFT JOIN V_MV_CPTE c ON c.TC = t.TC AND c.IDCOMPROBANTE = t.IDCOMPROBANTE "
                "AND c.IDCOMPLEMENTO = t.IDCOMPLEMENTO WHERE (t.IDTECNICO = ? OR t.IDTECNICO2 = ?) AND "
                "t.FechaRealFin IS NULL AND c.FECHA >= ? AND c.FECHA <= ?"),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
            {QStringLiteral("   7"), QStringLiteral("   7"), QDateTime::currentDateTime().addDays(-30),
             QDateTime::currentDateTime()});
        // Turning every value into text is part of the reference's time, so it pays for reading
        // the columns and not just for stepping through rows.
        for (; !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < rs.FieldCount(); ++c) suma += CommonTools::NullToText(rs.Fields(c).Value()).size();
        rs.Close();
    });
}

// Times one full load of the board over the same 30 days as consulta; the limits go in as text,
// and working them out is timed too.
double tablero(FrmHistorico& w, qint64& suma) {
    return elapsedMs([&] {
        QString tecnico = QStringLiteral("7");
        const QDateTime ahora = FechaServidor();
        TableroTareas::instance().CargaTareas(w, tecnico, FormatoFechaHora(ahora.addDays(-30)), FormatoFechaHora(ahora));
        suma += w.LstOT->topLevelItemCount();
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", dir.filePath(QStringLiteral("datos")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("datos")));
    QApplication app(argc, argv);
    ProgramLocale::apply();
    // At least one round, even when the argument is 0 or not a number, so the median has a value
    // to work on.
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    Sesion& sesion = Sesion::instance();
    // The same user that llenar writes in the technician's row and in every task.
    sesion.UsuarioLogeado = QStringLiteral("ana");
    DataAccess& db = sesion.ConexionPrincipal();
    db.Database = QStringLiteral("bench_tablero");
    db.User = db.Database;
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base\n");
        return 1;
    }
    llenar(db);
    Costuras::instance().alDescargarBuzon = [] {};
    FrmHistorico* w = FrmHistorico::instance();

    qint64 sumaRef = 0, sumaTablero = 0;
    std::vector<double> cocientes;
    double mejorRef = 1e18, mejorTablero = 1e18;
    // One unrecorded pass of each side, so first-use costs stay out of the rounds.
    consulta(db, sumaRef);
    tablero(*w, sumaTablero);
    for (int r = 0; r < rondas; ++r) {
        const double ref = consulta(db, sumaRef);
        const double t = tablero(*w, sumaTablero);
        // Each ratio pairs two neighbouring measurements, so a slow spell of the machine tends to
        // weigh on both.
        cocientes.push_back(t / ref);
        mejorRef = std::min(mejorRef, ref);
        mejorTablero = std::min(mejorTablero, t);
    }
    const int filas = w->LstOT->topLevelItemCount();
    std::printf("tablero de tareas: %d tareas abiertas, %d filas de estado\n", filas, kTareas * kEstadosPorTarea);
    std::printf("  consulta con el estado más nuevo: %.1f ms (mejor)\n", mejorRef);
    std::printf("  carga del tablero:                %.1f ms (mejor)\n", mejorTablero);
    // The median of the rounds' ratios, which can differ from the quotient of the two best times
    // printed above.
    const double cociente = median(cocientes);
    std::printf("  cociente tablero/consulta: %.2f (mediana de %d rondas; límite 3)\n", cociente, rondas);
    // The window goes while the QApplication still exists; its row count was taken before.
    delete w;
    // Exit code 0 needs all 2000 tasks on the board and a ratio of at most 3; 1999 rows give 2
    // however fast the load. Code 1 is kept for a database that did not open.
    return filas == kTareas && cociente <= 3.0 ? 0 : 2;
}
