// The mailbox window's own task save: the placeholder order, a new order for another customer
// (header, pad and line in one transaction, in that order), an order of its own, a final
// status, the reminder and a transaction the database refuses.
#include <QFrame>
#include <QLineEdit>

#include "OrdenTrabajoTest.h"
#include "mailbox/OrdenRapida.h"
#include "workorders/TareaOTHistorico.h"

namespace {

class TareaOTHistoricoTest : public OrdenTrabajoTest {
protected:
    void SetUp() override {
        OrdenTrabajoTest::SetUp();
        GrabaDfg(QStringLiteral("CodigoTareaDefault"), QStringLiteral("3"));
        GrabaDfg(QStringLiteral("OTAgendar"), QStringLiteral("SI"));
        // What the save writes, in the order it reaches the database.
        seed(QStringLiteral(
            "CREATE TABLE LogOrden (n INTEGER PRIMARY KEY AUTOINCREMENT, que TEXT);"
            "CREATE TRIGGER log_cabecera AFTER INSERT ON V_MV_CPTE BEGIN "
            "INSERT INTO LogOrden (que) VALUES ('cabecera ' || NEW.IDCOMPROBANTE); END;"
            "CREATE TRIGGER log_talonario AFTER UPDATE OF X_ULTIMO_NRO ON V_TA_CPTE BEGIN "
            "INSERT INTO LogOrden (que) VALUES ('talonario ' || NEW.X_ULTIMO_NRO); END;"
            "CREATE TRIGGER log_linea AFTER INSERT ON V_MV_CPTETAREAS BEGIN "
            "INSERT INTO LogOrden (que) VALUES ('linea ' || NEW.IDCOMPROBANTE); END;"
            "CREATE TRIGGER falla BEFORE INSERT ON V_MV_CPTETAREAS WHEN NEW.DESCRIPCION = 'falla' BEGIN "
            "SELECT RAISE(ABORT, 'linea rechazada'); END;"
            "UPDATE V_MV_CPTETAREAS SET valorHora_S_Iva = 100 WHERE ID = 1;"
            "UPDATE V_MV_CPTETAREAS SET valorHora_S_Iva = NULL WHERE ID = 2;"));
        w = abrir();
    }
    // The window prepared on the placeholder, with the task's customer, detail and status.
    void tarea(const QString& cliente, const QString& detalle, const QString& estado) {
        TareaOTHistorico::Nuevo(*w, false);
        poner("CLIENTE", cliente);
        poner("DESCADICIONAL", detalle);
        poner("CodigoEstado", estado);
    }
    void poner(const char* campo, const QString& t) { OrdenRapida::setTexto(*w, QString::fromLatin1(campo), t); }
    QString campo(const char* c) { return OrdenRapida::texto(*w, QString::fromLatin1(c)); }
    QString log() {
        QStringList r;
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT que FROM LogOrden ORDER BY n"), rs);
        for (; !rs.Eof(); rs.MoveNext()) r << rs.text(QStringLiteral("que"));
        db.Run(QStringLiteral("DELETE FROM LogOrden"));
        return r.join(QLatin1Char(','));
    }
    QString recordatorios(const QString& orden) {
        return valor("SELECT GROUP_CONCAT(StartDateTime || ' ' || IFNULL(Cuenta, ''), ',') FROM CalendarEvents WHERE "
                     "IDCOMPROBANTE = '" + orden + "'");
    }

    FrmHistorico* w = nullptr;
};

TEST_F(TareaOTHistoricoTest, CadaCasoDeLaGrabacion) {
    // The placeholder is created by the first preparation, for the final-consumer account.
    tarea(QStringLiteral("0002"), QStringLiteral("Cambiar foco"), QStringLiteral("1"));
    EXPECT_EQ(log(), QStringLiteral("cabecera 999000000000X"));
    EXPECT_EQ(valor("SELECT CUENTA || '|' || NOMBRE || '|' || SUCURSAL || NUMERO || LETRA FROM V_MV_CPTE WHERE IDCOMPROBANTE "
                    "= '999000000000X'"),
              QStringLiteral("0002|Zapata SA|999000000000X"));
    EXPECT_EQ(campo("SUCURSAL") + campo("NUMERO") + campo("LETRA") + campo("IDCOMPLEMENTO"), "999000000000X0");
    EXPECT_EQ(campo("IDTAREA"), QStringLiteral("3"));
    EXPECT_EQ(campo("FECHA"), QStringLiteral("10/06/24"));
    EXPECT_EQ(campo("Hora"), QStringLiteral("15:00:00"));

    // The placeholder's own customer: the line stays on it, no number, no amounts, no reminder;
    // the window is prepared again.
    EXPECT_FALSE(TareaOTHistorico::GrabarTareaOT(*w, true));
    EXPECT_EQ(log(), QStringLiteral("linea 999000000000X"));
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"), QStringLiteral("124"));
    EXPECT_EQ(valor("SELECT IDTAREA || '|' || DESCRIPCION || '|' || IDTECNICO || '|' || USUARIO || '|' || Secuencia || '|' "
                    "|| HORAS FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '999000000000X'"),
              QStringLiteral("   3|Cambiar foco|   7|ana|1|0.0"));
    EXPECT_EQ(valor("SELECT IDESTADO FROM V_MV_STATUS WHERE IDCOMPROBANTE = '999000000000X'"), QStringLiteral("   1"));
    EXPECT_EQ(recordatorios(QStringLiteral("999000000000X")), QString());
    EXPECT_EQ(valor("SELECT IFNULL(comentarios, '-') FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X'"), "-");
    EXPECT_EQ(campo("IDTAREA"), QStringLiteral("3"));
    EXPECT_EQ(campo("LETRA"), QStringLiteral("X"));

    // Another customer on the placeholder: a new order, its header, the pad and the line in
    // that order; with the message pane hidden no status row; amounts and a reminder on the
    // task's day at its hour.
    tarea(QStringLiteral("0001"), QStringLiteral("Instalar antena"), QStringLiteral("1"));
    ASSERT_TRUE(w->Frame3->isHidden());
    EXPECT_FALSE(TareaOTHistorico::GrabarTareaOT(*w, true));
    const QString nueva = QStringLiteral("000100000124X");
    EXPECT_EQ(log(), "cabecera " + nueva + ",talonario 125,linea " + nueva);
    EXPECT_EQ(valor("SELECT CUENTA || '|' || NOMBRE || '|' || SUCURSAL || '|' || NUMERO || '|' || LETRA || '|' || IDTECNICO "
                    "|| '|' || comentarios FROM V_MV_CPTE WHERE IDCOMPROBANTE = '" + nueva + "'"),
              QStringLiteral("0001|Acme SRL|0001|00000124|X|   7|Instalar antena"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = '" + nueva + "'"), QStringLiteral("0"));
    EXPECT_EQ(recordatorios(nueva), QStringLiteral("2024-06-10 15:00:00 0001"));
    // The window keeps showing the placeholder: the same customer again is another new order.
    EXPECT_EQ(campo("SUCURSAL") + campo("NUMERO") + campo("LETRA"), QStringLiteral("999000000000X"));
    tarea(QStringLiteral("0001"), QStringLiteral("Otra antena"), QStringLiteral("1"));
    EXPECT_FALSE(TareaOTHistorico::GrabarTareaOT(*w, false));
    EXPECT_EQ(log(), QStringLiteral("cabecera 000100000125X,talonario 126,linea 000100000125X"));
    EXPECT_EQ(recordatorios(QStringLiteral("000100000125X")), QStringLiteral("2024-06-10 15:00:00 0001"));

    // An order of its own: only the line; its status row; amounts from its lines (a line
    // without an amount counts 0); its reminders renewed, at ten for an empty hour.
    seed(QStringLiteral("INSERT INTO CalendarEvents (TC, IDCOMPROBANTE) VALUES ('OT', '000100000001A');"));
    tarea(QStringLiteral("0001"), QStringLiteral("Revisar"), QStringLiteral("5"));
    poner("SUCURSAL", QStringLiteral("1"));
    poner("NUMERO", QStringLiteral("1"));
    poner("LETRA", QStringLiteral("A"));
    poner("Hora", QStringLiteral(" "));
    EXPECT_FALSE(TareaOTHistorico::GrabarTareaOT(*w, true));
    EXPECT_EQ(log(), QStringLiteral("linea 000100000001A"));
    EXPECT_EQ(valor("SELECT IDESTADO || '|' || SECUENCIA FROM V_MV_STATUS WHERE IDCOMPROBANTE = '000100000001A' ORDER BY "
                    "NROMOV DESC"),
              QStringLiteral("   5|7"));
    EXPECT_EQ(valor("SELECT IMPORTESERVICIOS || '|' || comentarios FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000001A'"),
              QStringLiteral("100.0|Revisar"));
    EXPECT_EQ(recordatorios(QStringLiteral("000100000001A")), QStringLiteral("2024-06-10 10:00:00 0001"));
    EXPECT_EQ(campo("IDTAREA"), QString());  // no preparation on an order of its own

    // A final status finishes the task: the order's reminders go and none is added.
    seed(QStringLiteral("INSERT INTO CalendarEvents (TC, IDCOMPROBANTE) VALUES ('OT', '000100000006A');"));
    tarea(QStringLiteral("0002"), QStringLiteral("Terminar"), QStringLiteral("9"));
    poner("SUCURSAL", QStringLiteral("1"));
    poner("NUMERO", QStringLiteral("6"));
    poner("LETRA", QStringLiteral("A"));
    EXPECT_FALSE(TareaOTHistorico::GrabarTareaOT(*w, false));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000006A' AND DESCRIPCION = 'Terminar' "
                    "AND FechaRealFin IS NOT NULL"),
              QStringLiteral("1"));
    EXPECT_EQ(recordatorios(QStringLiteral("000100000006A")), QString());
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(TareaOTHistoricoTest, UnaTransaccionRechazadaNoDejaNadaNiImportesNiRecordatorio) {
    tarea(QStringLiteral("0001"), QStringLiteral("falla"), QStringLiteral("1"));
    log();
    const QString antes = valor("SELECT (SELECT COUNT(*) FROM V_MV_CPTE) || '|' || (SELECT COUNT(*) FROM V_MV_STATUS) || '|' "
                                "|| (SELECT COUNT(*) FROM CalendarEvents) || '|' || (SELECT X_ULTIMO_NRO FROM V_TA_CPTE)");
    answers.answer(Dialogs::OK);
    EXPECT_TRUE(TareaOTHistorico::GrabarTareaOT(*w, true));
    EXPECT_TRUE(OrdenRapida::instance().HuboError);
    ASSERT_EQ(answers.shown().size(), 1u) << "the refusal is told once; no empty error box after it";
    EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("linea rechazada")));
    EXPECT_EQ(log(), QString());
    EXPECT_EQ(valor("SELECT (SELECT COUNT(*) FROM V_MV_CPTE) || '|' || (SELECT COUNT(*) FROM V_MV_STATUS) || '|' || "
                    "(SELECT COUNT(*) FROM CalendarEvents) || '|' || (SELECT X_ULTIMO_NRO FROM V_TA_CPTE)"),
              antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AUX_ERR"), QStringLiteral("1"));
    // The fields stay for another try.
    EXPECT_EQ(campo("IDTAREA"), QStringLiteral("3"));
}

TEST_F(TareaOTHistoricoTest, SinTecnicoOSinConsumidorFinalNoSeEscribeNada) {
    tarea(QStringLiteral("0001"), QStringLiteral("Sin técnico"), QStringLiteral("1"));
    log();
    w->estado().TecnicoActivo.clear();
    answers.answer(Dialogs::OK);
    EXPECT_TRUE(TareaOTHistorico::GrabarTareaOT(*w, true));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("Seleccione un tecnico"));
    EXPECT_EQ(log(), QString()) << "no line without its header";
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE"), QStringLiteral("124"));

    // No placeholder and no final-consumer account: told, nothing written.
    answers.reset();
    w->estado().TecnicoActivo = QStringLiteral("   7");
    seed(QStringLiteral("DELETE FROM V_MV_CPTE WHERE IDCOMPROBANTE = '999000000000X';"));
    GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QString());
    answers.answer(Dialogs::OK);
    TareaOTHistorico::Nuevo(*w, false);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(log(), QString());

    // An insert that leaves no row is tried once more, then the operator is told.
    answers.reset();
    GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("0002"));
    seed(QStringLiteral("CREATE TRIGGER sin_fila BEFORE INSERT ON V_MV_CPTE BEGIN "
                        "INSERT INTO LogOrden (que) VALUES ('intento'); SELECT RAISE(IGNORE); END;"));
    answers.answer(Dialogs::OK);
    TareaOTHistorico::Nuevo(*w, false);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.startsWith(QStringLiteral("No se pudo crear la Orden de Trabajo provisoria")));
    EXPECT_EQ(log(), QStringLiteral("intento,intento"));
}

}  // namespace
