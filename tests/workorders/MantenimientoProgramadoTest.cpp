// The equipment maintenance schedule: which programme step a reading falls on, the service
// record and the three forecasts, also as the finishing of a work order hands it a reading.
#include "TableroTest.h"
#include "tasks/OtFinalizaTareas.h"
#include "workorders/MantenimientoProgramado.h"

namespace {

using namespace V_MA_MANT;

// Exercises the helper functions alone, with literal arguments and no database rows. Both ends of
// a range belong to it, a fraction past the upper end does not (20.5 is outside 10 to 20), and an
// empty lower bound means no range at all rather than one starting at 0.
TEST(MantenimientoReglasTest, RangosDiasYVencimientos) {
    EXPECT_TRUE(EnRango("10", "20", "10"));
    EXPECT_TRUE(EnRango("10", "20", "20"));
    EXPECT_FALSE(EnRango("10", "20", "20.5"));
    EXPECT_FALSE(EnRango("", "20", "15"));
    // Hours become whole days of 24, with halves going to the even number: 36 hours are 1.5 days
    // and give 2, 60 are 2.5 and also give 2, 84 are 3.5 and give 4. An empty text counts as 0.
    for (auto [horas, dias] : {std::pair{"36", "2"}, std::pair{"60", "2"}, std::pair{"84", "4"}, std::pair{"", "0"}})
        EXPECT_EQ(HorasADias(QString::fromLatin1(horas)), QString::fromLatin1(dias)) << horas;
    struct Caso {
        const char* ultimo;
        const char* cadaHs;
        const char* cadaMes;
        QDate hoy;
        bool vencido, porHoras;
    };
    // 720 hours are 30 days, so a service of 11 May falls due on 10 June itself and not on the
    // 9th. Months count as calendar months crossed, not days elapsed: 31 May to 1 June is already
    // one month, while 1 May to 30 June is still only one of the two required. Without a last
    // service date nothing is due.
    const Caso casos[] = {
        {"11/05/2024", "720", "", QDate(2024, 6, 10), true, true},
        {"11/05/2024", "720", "", QDate(2024, 6, 9), false, false},
        {"31/05/2024", "", "1", QDate(2024, 6, 1), true, false},
        {"01/05/2024", "", "2", QDate(2024, 6, 30), false, false},
        {"", "720", "", QDate(2024, 6, 10), false, false},
    };
    for (const Caso& c : casos) {
        bool porHoras = false;
        EXPECT_EQ(MantenimientoVencido("100", c.ultimo, c.cadaHs, c.cadaMes, porHoras, c.hoy), c.vencido) << c.ultimo;
        EXPECT_EQ(porHoras, c.porHoras) << c.ultimo;
    }
}

class MantenimientoProgramadoTest : public TableroTest {
protected:
    // The third forecast's text starts as 'anterior' while its date is left NULL, so a later "-
    // anterior" shows that the update did not touch that pair. An empty aceite is stored as NULL,
    // not as an empty text.
    void equipo(const QString& programa, const QString& horas, const QString& aceite = QString()) {
        db.Run(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (Codigo, IDMantenimiento, HsActuales, FHULTIMOMANTENIMIENTO, "
                              "UltimaSecuencia, Aceite, TProxMantenimiento3) VALUES ('E1', ?, ?, '2024-06-01 00:00:00', "
                              "'1', ?, 'anterior')"),
               {programa, horas, aceite.isEmpty() ? QVariant() : QVariant(aceite)});
    }
    // Each NULL is turned into "-" before joining, because one NULL operand would make the whole
    // concatenated text NULL.
    QString pronosticos() {
        return valor("SELECT IFNULL(FHProximoMantenimiento, '-') || ' ' || IFNULL(TProxMantenimiento1, '-') || ' | ' || "
                     "IFNULL(FHProximoMantenimiento2, '-') || ' ' || IFNULL(TProxMantenimiento2, '-') || ' | ' || "
                     "IFNULL(FHProximoMantenimiento3, '-') || ' ' || IFNULL(TProxMantenimiento3, '-') "
                     "FROM V_MA_MANTENIMIENTOS WHERE Codigo = 'E1'");
    }
};

// The dates count from the last service, 1 June, with a month taken as 30 days: 1 July, 31 July
// and, only when aceite is set, 30 August. P2 has a step without any interval, so its dates must
// stay NULL instead of landing on the service day.
TEST_F(MantenimientoProgramadoTest, PronosticosDeUnProgramaMensualConYSinAceite) {
    seed(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (Codigo, Secuencia, ACTIVO, Mantenimiento, CadaMes) "
                        "VALUES ('P1', 1, 1, 'Mensual', '1');"
                        "INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (Codigo, Secuencia, ACTIVO, Mantenimiento, Alas) "
                        "VALUES ('P2', 1, 1, 'A las 50', '50');"));
    struct Caso {
        const char* titulo;
        QString programa, aceite;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"sin aceite: el relleno da 30 y 60 días", "P1", "",
         "2024-07-01 00:00:00 Mensual | 2024-07-31 00:00:00 Mensual | - anterior"},
        {"con aceite: repite el último paso", "P1", "1",
         "2024-07-01 00:00:00 Mensual | 2024-07-31 00:00:00 Mensual | 2024-08-30 00:00:00 Mensual"},
        {"sin pasos por intervalo: ningún pronóstico de 0 días", "P2", "", "- - | - - | - anterior"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The row is inserted afresh for each case; otherwise forecasts written by the previous
        // case would pass for this one's.
        seed(QStringLiteral("DELETE FROM V_MA_MANTENIMIENTOS"));
        equipo(c.programa, "100", c.aceite);
        QString programa;
        ActualizaMantenimientoProgramado(QStringLiteral("E1"), programa);
        EXPECT_EQ(programa, c.programa);
        EXPECT_EQ(pronosticos(), c.esperado);
    }
}

// The same equipment is serviced twice, first directly and then through a finished order. In the
// final forecast each date counts from the one before it: 10 June plus 10 days, plus 10 again,
// then plus 21, which gives 21 July.
TEST_F(MantenimientoProgramadoTest, ElServicioRegistraElPasoDeLaLecturaYRenuevaLosPronosticos) {
    seed(QStringLiteral(
        "INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (Codigo, Secuencia, ACTIVO, Mantenimiento, HsDesde, HsHasta, CadaHs) "
        "VALUES ('P1', 1, 1, 'Service 500', '0', '500', NULL), ('P1', 2, 1, 'Service 1000', '501', '1000', NULL),"
        " ('P1', 3, 1, 'Cada 250', NULL, NULL, '250');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Finalizada, Anulada) VALUES "
        "('OT', '000100000050A', 0, '0001', 0, 0);"
        "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, HORAS, "
        "IDTECNICO) VALUES (50, 'OT', '000100000050A', 0, 1, '   3', 'Service', 60, '   7');"));
    equipo("P1", "100");
    // A reading of 0 records the service alone.
    QString ultimo;
    // The 0 replaces the stored reading of 100 and still selects a step, since it lies within 0 to
    // 500. The day-first date is stored as 2024-06-05 at midnight.
    RegistrarMantenimiento(QStringLiteral("E1"), QStringLiteral("05/06/2024"), 0, false, ultimo);
    EXPECT_EQ(ultimo, QStringLiteral("Service 500"));
    EXPECT_EQ(valor("SELECT HsActuales || '|' || tultmantenimiento || '|' || UltimaSecuencia || '|' || FHULTIMOMANTENIMIENTO "
                    "FROM V_MA_MANTENIMIENTOS"),
              QStringLiteral("0|Service 500|1|2024-06-05 00:00:00"));
    EXPECT_EQ(pronosticos(), QStringLiteral("- - | - - | - anterior"));

    // Finishing the order hands the reading over as the program registers it.
    seed(QStringLiteral("UPDATE V_MV_CPTE SET CodigoMant = 'E1', Hs = 600 WHERE IDCOMPROBANTE = '000100000050A'"));
    QString motivo, fin;
    ASSERT_TRUE(OtFinalizaTareas("OT", "000100000050A", "0", motivo, "", "", fin, 1)) << motivo.toStdString();
    // The order's 600 hours fall in the 501 to 1000 range, hence step 2. The call passes no
    // finishing date, and the service is dated 10 June, the day these tests run on.
    EXPECT_EQ(valor("SELECT HsActuales || '|' || tultmantenimiento || '|' || UltimaSecuencia || '|' || FHULTIMOMANTENIMIENTO "
                    "FROM V_MA_MANTENIMIENTOS"),
              QStringLiteral("600|Service 1000|2|2024-06-10 00:00:00"));
    // 250 hours are 10 days; then the first interval step again, and the step before the
    // carried one (its lower bound, 501 hours, 21 days).
    EXPECT_EQ(pronosticos(), QStringLiteral("2024-06-20 00:00:00 Cada 250 | 2024-06-30 00:00:00 Cada 250 | "
                                            "2024-07-21 00:00:00 Service 1000"));
}

}  // namespace
