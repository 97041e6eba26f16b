#include <gtest/gtest.h>

#include "fixtures/TestDatabase.h"

namespace {

class VistasMensajesTest : public DatabaseTest {};

TEST_F(VistasMensajesTest, LaVistaDeEnviadosListaTodoMenosLasFilasRecibidasConElNombreDeLaCuenta) {
    seed(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Cliente Uno');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, Tipo, Cuenta) VALUES ('r', 'recibido', 'R', '0001'),"
        " ('e', 'enviado', 'E', '0001'), ('n', 'sin tipo', NULL, NULL)"));
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT Asunto, Descripcion, ID FROM VT_V_MA_eMailMov ORDER BY ID"), rs);
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext()) filas << rs.text(QStringLiteral("Asunto")) + "|" + rs.text(QStringLiteral("Descripcion"));
    EXPECT_EQ(filas, QStringList({"enviado|Cliente Uno", "sin tipo|"}));
}

}  // namespace
