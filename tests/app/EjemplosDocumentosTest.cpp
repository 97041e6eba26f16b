// buzon-admin's sample documents make a coherent set: one voucher of each kind, every reference
// pointing at a row that exists, every entry balanced, and the invoice's balance after its
// receipt read through the balance view.
#include <gtest/gtest.h>

#include "app/ProgramaReal.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/ScopedEnvironment.h"

namespace {

class EjemplosDocumentosTest : public ProgramaRealTest {
protected:
    void SetUp() override {
        ProgramaRealTest::SetUp();
        entorno.set("BUZON_DATOS", dir.filePath("datos").toUtf8());
        ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
        ASSERT_EQ(admin({"ejemplos", "demo"}), 0) << salida.constData();
        db.Database = "demo";
        ASSERT_TRUE(db.Connect());
    }
    QStringList filas(const QString& sql) {
        QStringList r;
        Recordset rs;
        db.OpenRecordset(sql, rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }
    int cuenta(const QString& sql) { return filas(sql).value(0).toInt(); }

    ScopedEnvironment entorno;
    DataAccess db;
};

TEST_F(EjemplosDocumentosTest, CadaTipoDeComprobanteTieneSuEjemploYSuSistema) {
    EXPECT_EQ(filas("SELECT TC, COUNT(*) FROM V_MV_CPTE GROUP BY TC ORDER BY TC"), (QStringList{"CB|1", "FC|1", "OT|1"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'FCC'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR'"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'NCPE' AND SECUENCIA = 1 AND CONCILIADO = 0"), 1);
    // Every sample's type is a voucher type with its system, and a title for the pages.
    EXPECT_EQ(filas("SELECT CODIGO, SISTEMA FROM V_TA_CPTE ORDER BY CODIGO"),
              (QStringList{"CB|VENTAS", "FC|VENTAS", "FCC|COMPRAS", "IR|STOCK", "NCPE|CONTABLE", "OT|VENTAS"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM TA_COMPROBANTES"), 6);

    // The invoice: items that add up to its total, its header, footer and other-concept notes,
    // its CAE, a printer row, and a date from which the QR is printed.
    EXPECT_EQ(filas("SELECT h.Importe, SUM(i.TOTAL) FROM V_MV_CPTE h JOIN V_MV_CPTEINSUMOS i ON i.TC = h.TC "
                    "AND i.IDCOMPROBANTE = h.IDCOMPROBANTE WHERE h.TC = 'FC' GROUP BY h.Importe"),
              QStringList{"1210|1210"});
    EXPECT_EQ(filas("SELECT TIPO_OBS FROM V_MV_CPTE_Observ WHERE TC = 'FC' ORDER BY TIPO_OBS"), (QStringList{"EN", "OC", "PP"}));
    EXPECT_EQ(filas("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A'"),
              QStringList{"76483921045532"});
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND Fecha >= '2021-03-01' AND CodCpteAfip = 1"), 1);
    EXPECT_EQ(filas("SELECT TC, LETRA, CantCopias FROM TA_CONFIG_IMP_CPTE"), QStringList{"FC|A|2"});

    // The work order: two tasks, each with its time log and its state.
    EXPECT_EQ(filas("SELECT t.Secuencia, COUNT(d.IDDiario), COUNT(DISTINCT s.NROMOV) FROM V_MV_CPTETAREAS t "
                    "LEFT JOIN V_MV_DIARIOS d ON d.TC = t.TC AND d.IdComprobante = t.IDCOMPROBANTE AND d.IDTAREA = t.IDTAREA "
                    "LEFT JOIN V_MV_STATUS s ON s.TC = t.TC AND s.IDCOMPROBANTE = t.IDCOMPROBANTE AND s.IDTAREA = t.IDTAREA "
                    "WHERE t.TC = 'OT' GROUP BY t.Secuencia ORDER BY t.Secuencia"),
              (QStringList{"1|1|1", "2|1|1"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS t JOIN V_TA_STATUS e ON e.CODIGOESTADO = t.IDESTADO "
                     "JOIN V_TA_TAREAS a ON a.IDTAREA = t.IDTAREA JOIN V_TA_TECNICOS c ON c.IDTECNICO = t.IDTECNICO"),
              2);
}

TEST_F(EjemplosDocumentosTest, LasReferenciasApuntanAFilasQueExistenYLosAsientosBalancean) {
    // Applications name an applying voucher and an origin voucher that exist.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_APLICACION"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_APLICACION a WHERE NOT EXISTS (SELECT 1 FROM V_MV_CPTE v "
                     "WHERE v.TC = a.TC AND v.IDCOMPROBANTE = a.IDCOMPROBANTE) OR NOT EXISTS (SELECT 1 FROM V_MV_CPTE o "
                     "WHERE o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN) OR a.IDCOMPROBANTE <> "
                     "CONCAT(a.SUCURSAL, a.NUMERO, a.LETRA) OR a.IDCOMPROBANTE_ORIGEN <> "
                     "CONCAT(a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN)"),
              0);
    // Every entry's debits equal its credits; every line's account, bank and the stock's
    // origin exist.
    EXPECT_EQ(filas("SELECT TC, [NUMERO ASIENTO], SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END), "
                    "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END) FROM MV_ASIENTOS "
                    "GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO] ORDER BY [NUMERO ASIENTO]"),
              (QStringList{"FC|1|1210|1210", "CB|2|1000|1000", "FCC|3|847|847", "NCPE|4|50|50"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS m WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTAS c WHERE c.Codigo = m.CUENTA)"),
              0);
    EXPECT_EQ(filas("SELECT c.MedioDePago, m.IMPORTE, b.DESCRIPCION FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.Codigo = m.CUENTA "
                    "LEFT JOIN V_TA_BANCOS b ON b.IDBANCO = m.IDBANCO WHERE m.TC = 'CB' AND c.MedioDePago IS NOT NULL "
                    "ORDER BY c.MedioDePago"),
              (QStringList{"CH|600|Banco de la Nación Argentina", "EF|400|"}));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_STOCK s JOIN C_MV_CPTE c ON c.TC = s.TC_ORIGEN "
                     "AND c.IDCOMPROBANTE = s.IDCOMPROBANTE_ORIGEN JOIN V_TA_DEPOSITO d ON d.IDDEPOSITO = s.IDDEPOSITO"),
              2);

    // The invoice's balance after the receipt: 1210 less the 1000 applied.
    EXPECT_EQ(filas("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '0001' "
                    "AND NUMERO_ORIGEN = '00000001' AND LETRA_ORIGEN = 'A' AND CUENTA = 'C0001'"),
              QStringList{"210"});
}

TEST_F(EjemplosDocumentosTest, UnaSegundaPasadaNoDuplicaNada) {
    const QString conteo = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM V_MV_CPTE), (SELECT COUNT(*) FROM MV_ASIENTOS), (SELECT COUNT(*) FROM MV_APLICACION), "
        "(SELECT COUNT(*) FROM V_TA_CPTE), (SELECT COUNT(*) FROM MA_CUENTAS), (SELECT COUNT(*) FROM TA_CONFIGURACION)");
    const QStringList antes = filas(conteo);
    db.Disconnect();
    ASSERT_EQ(admin({"ejemplos", "demo"}), 0) << salida.constData();
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(filas(conteo), antes);
}

// What the roads need: "Generar OT" on the final-consumer account and a pad with a ceiling that
// goes on after the sample order, a task offered for work orders, the demo user's technician,
// and the accounts the contacts window's "Agregar Empresa" lists; mended on an older database.
TEST_F(EjemplosDocumentosTest, LosCaminosDelUsuarioTienenSusDatosTambienEnUnaBaseAnterior) {
    const QString caminos = QStringLiteral(
        "SELECT (SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CuentaConsunmidorFinal'), "
        "(SELECT COUNT(*) FROM MA_CUENTAS WHERE TipoVista IN ('CL', 'PR')), "
        "(SELECT X_ULTIMO_NRO || '-' || X_NRO_HASTA FROM V_TA_CPTE WHERE CODIGO = 'OT'), "
        "(SELECT COUNT(*) FROM V_TA_TAREAS WHERE CHARINDEX('N', HABILITARPARA) > 0), "
        "(SELECT TRIM(IDTECNICO) || '-' || NOMBRE FROM V_TA_TECNICOS WHERE usuarioasociado = 'demo')");
    const QStringList esperado{QStringLiteral("C9999|3|2-99999999|2|1-Técnico de demostración")};
    EXPECT_EQ(filas(caminos), esperado);
    EXPECT_EQ(filas("SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = 'C9999'"), QStringList{"Consumidor Final"});

    db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CuentaConsunmidorFinal'"));
    db.Run(QStringLiteral("UPDATE MA_CUENTAS SET TipoVista = NULL"));
    db.Run(QStringLiteral("UPDATE V_TA_CPTE SET X_NRO_HASTA = NULL"));
    db.Run(QStringLiteral("UPDATE V_TA_TAREAS SET HABILITARPARA = NULL"));
    db.Run(QStringLiteral("UPDATE V_TA_TECNICOS SET usuarioasociado = NULL"));
    db.Disconnect();
    ASSERT_EQ(admin({"ejemplos", "demo"}), 0) << salida.constData();
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(filas(caminos), esperado);
}

}  // namespace
