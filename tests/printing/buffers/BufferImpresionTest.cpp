// The text print buffer: its fixed column order, the two forms of the user key, stamping a
// voucher's rows, and the receipt copies landing in the right columns.
#include <gtest/gtest.h>

#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"
#include "fixtures/TestDatabase.h"
#include "printing/buffers/BufferImpresion.h"

namespace {

using BufferImpresion::Columnas;

class BufferImpresionTest : public DatabaseTest {
protected:
    QStringList columnasDeLaTabla() {
        QStringList c;
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info('AUX_MV_CPTE') ORDER BY cid"), rs);
        for (; !rs.Eof(); rs.MoveNext()) c << rs.Fields(0).Value().toString().toUpper();
        return c;
    }
    qint64 fila(const QString& usuario, const QString& tc, const QString& id, const QString& tipo, const QString& columna1) {
        return BufferImpresion::AgregarFila(db, {{"Usuario", usuario}, {"TC", tc}, {"IdComprobante", id}, {"IdComplemento", 0},
                                                 {"Tipo", tipo}, {"Columna1", columna1}});
    }
    int cuenta(const QString& where) { return scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE " + where).toInt(); }
};

TEST_F(BufferImpresionTest, LasDiecinueveColumnasFijasVanPrimeroYEnSuOrden) {
    const QStringList columnas = columnasDeLaTabla();
    ASSERT_GE(columnas.size(), 20);
    EXPECT_EQ(columnas.first(), "ID");
    EXPECT_EQ(columnas.mid(1, 19), BufferImpresion::ColumnasFijas());
    // Every other column is a writable one, and the writers can name them all.
    EXPECT_EQ(QSet<QString>(columnas.begin() + 1, columnas.end()),
              QSet<QString>(BufferImpresion::ColumnasEscribibles().begin(), BufferImpresion::ColumnasEscribibles().end()));

    // A row written with a few columns reads blank text, not Null, in the others; the user key
    // holds 254 characters.
    const QString usuarioLargo(254, QLatin1Char('u'));
    const qint64 id = BufferImpresion::AgregarFila(db, {{"USUARIO", usuarioLargo}, {"TC", "FC"}});
    EXPECT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENGTH(USUARIO) FROM AUX_MV_CPTE WHERE ID = %1").arg(id)).toInt(), 254);
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE ID = %1").arg(id), rs);
    for (const char* c : {"SECCION", "COLUMNA5", "ENCABEZADO", "COLUMNA17", "FORMADEPAGO", "IMPORTEENLETRAS", "IDARTICULO"}) {
        EXPECT_FALSE(rs.Fields(c).Value().isNull()) << c;
        EXPECT_EQ(rs.Fields(c).Value().toString(), "") << c;
    }
    EXPECT_EQ(rs.Fields("IDCOMPLEMENTO").Value().toInt(), 0);
}

TEST_F(BufferImpresionTest, LasFilasSeNumeranEnElOrdenEnQueSeEscriben) {
    const qint64 a = fila("PC|ana", "FC", "000100000001A", "", "encabezado");
    const qint64 b = fila("PC|ana", "FC", "000100000001A", "M", "titulo");
    const qint64 c = fila("PC|ana", "FC", "000100000001A", "IN", "linea");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COLUMNA1 FROM AUX_MV_CPTE WHERE ID = %1").arg(c)).toString(), "linea");
    // A column name that is not the table's never reaches the SQL text.
    const int antes = cuenta("1 = 1");
    EXPECT_THROW(BufferImpresion::AgregarFila(db, {{"TC", "FC"}, {"COLUMNA1) VALUES ('x'); DROP TABLE AUX_MV_CPTE; --", "x"}}),
                 BuzonError);
    EXPECT_EQ(cuenta("1 = 1"), antes);
}

TEST_F(BufferImpresionTest, LasDosFormasDeLaClaveDeUsuarioEligenLasMismasFilas) {
    // The generation writes the workstation's form; the receipts and the report selections use
    // the station key, the same text upper-cased. Other users' rows are never touched.
    struct Caso {
        const char* escrita;
        const char* buscada;
    };
    const Caso casos[] = {
        {"Caja-01|ana.perez", "CAJA-01|ANA.PEREZ"},
        {"CAJA-01|ANA.PEREZ", "caja-01|ana.perez"},
        {"Caja-01|ana.perez", "  Caja-01|ana.perez  "},  // the deletes compare the trimmed key
        {"puesto|Muñoz", "PUESTO|MUÑOZ"},
    };
    for (const Caso& caso : casos) {
        seed("DELETE FROM AUX_MV_CPTE");
        fila(caso.escrita, "FC", "000100000001A", "", "uno");
        fila(caso.escrita, "FC", "000100000001A", "IN", "dos");
        fila("OTRA-PC|luis", "FC", "000100000001A", "", "ajena");
        Recordset rs;
        db.OpenRecordset("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ?", rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                         {QString::fromUtf8(caso.buscada).trimmed()});
        EXPECT_EQ(rs.Fields(0).Value().toInt(), 2) << caso.buscada;
        EXPECT_EQ(BufferImpresion::BorrarUsuario(db, QString::fromUtf8(caso.buscada)), 2) << caso.buscada;
        EXPECT_EQ(cuenta("1 = 1"), 1) << caso.buscada;
        EXPECT_EQ(cuenta("USUARIO = 'OTRA-PC|luis'"), 1) << caso.buscada;
    }
}

TEST_F(BufferImpresionTest, ElEstampadoAlcanzaTodasLasFilasDelComprobanteYSoloEsas) {
    const BufferImpresion::ClaveComprobante fc{"FC", "000100000001A", 0};
    fila("PC|ana", "FC", "000100000001A", "", "encabezado");
    fila("PC|ana", "FC", "000100000001A", "IN", "linea");
    fila("PC|ana", "FC", "000100000002A", "IN", "otro comprobante");
    fila("PC|luis", "FC", "000100000001A", "IN", "otro usuario");
    BufferImpresion::AgregarFila(db, {{"Usuario", "PC|ana"}, {"TC", "FC"}, {"IdComprobante", "000100000001A"},
                                      {"IdComplemento", 1}, {"Columna1", "otro complemento"}});
    const QString formaDePago = QString(240, QLatin1Char('x')) + QStringLiteral("0123456789ABCDEF");
    EXPECT_EQ(BufferImpresion::EstamparComprobante(db, "pc|ANA", fc, "Atención: Sr. Pérez", " mil doscientos diez Pesos",
                                                   formaDePago),
              2);
    EXPECT_EQ(cuenta("ENCABEZADO = 'Atención: Sr. Pérez' AND IMPORTEENLETRAS = ' mil doscientos diez Pesos'"), 2);
    EXPECT_EQ(cuenta("FORMADEPAGO <> ''"), 2);
    EXPECT_EQ(scalar("SELECT MAX(LENGTH(FORMADEPAGO)) FROM AUX_MV_CPTE").toInt(), 250);
    EXPECT_EQ(scalar("SELECT MAX(FORMADEPAGO) FROM AUX_MV_CPTE").toString(), formaDePago.left(250));
}

TEST_F(BufferImpresionTest, LasCopiasDelReciboConservanCadaValorEnSuColumna) {
    // A receipt row uses the leading columns and also later ones (COLUMNA12, COLUMNA13).
    BufferImpresion::AgregarFila(db, {{"USUARIO", "CAJA|ANA"}, {"TC", "CB"}, {"IDCOMPROBANTE", "000100000001X"},
                                      {"IDCOMPLEMENTO", 0}, {"TIPO", "1"}, {"SECCION", "s"}, {"COLUMNA1", "01/12/2026"},
                                      {"COLUMNA2", "FC-000100000001A"}, {"COLUMNA3", "1000"}, {"COLUMNA4", "Efectivo"},
                                      {"COLUMNA8", "400"}, {"ENCABEZADO", "enc"}, {"PIEDEPAGINA", "pie"}, {"COLUMNA9", "1210"},
                                      {"COLUMNA10", "x"}, {"COLUMNA11", "210"}, {"COLUMNA12", "Banco"}, {"COLUMNA13", "06/12"}});
    BufferImpresion::AgregarFila(db, {{"USUARIO", "CAJA|ANA"}, {"TC", "CB"}, {"IDCOMPROBANTE", "000100000001X"}, {"TIPO", "1"},
                                      {"COLUMNA4", "  "}});
    BufferImpresion::AgregarFila(db, {{"USUARIO", "OTRA|LUIS"}, {"TC", "CB"}, {"IDCOMPROBANTE", "000100000001X"}, {"TIPO", "1"}});

    EXPECT_EQ(BufferImpresion::CopiarCopiaRecibo(db, "caja|ana", "CB", "000100000001X", 2), 2);
    EXPECT_EQ(BufferImpresion::CopiarCopiaRecibo(db, "caja|ana", "CB", "000100000001X", 3), 2);
    EXPECT_EQ(cuenta("TIPO = '2'"), 2);
    EXPECT_EQ(cuenta("TIPO = '3'"), 2);
    Recordset rs;
    db.OpenRecordset("SELECT * FROM AUX_MV_CPTE WHERE TIPO = '3' AND COLUMNA2 <> '' ", rs);
    ASSERT_FALSE(rs.Eof());
    const std::pair<const char*, const char*> esperado[] = {
        {"USUARIO", "CAJA|ANA"}, {"SECCION", "s"},      {"COLUMNA1", "01/12/2026"}, {"COLUMNA3", "1000"},
        {"COLUMNA4", "Efectivo"}, {"COLUMNA8", "400"}, {"ENCABEZADO", "enc"},        {"PIEDEPAGINA", "pie"},
        {"COLUMNA9", "1210"},    {"COLUMNA10", "x"},   {"COLUMNA11", "210"}};
    for (const auto& [columna, valor] : esperado) EXPECT_EQ(rs.Fields(columna).Value().toString(), valor) << columna;
    // Only the nineteen leading columns are repeated: the later ones keep their defaults.
    EXPECT_EQ(rs.Fields("COLUMNA12").Value().toString(), "");

    // The copy the suite wrote by position would not fit this table at all: its values would
    // have to line up with every column, not only the first nineteen.
    EXPECT_THROW(
        db.Run("INSERT INTO AUX_MV_CPTE SELECT TC, USUARIO, '4', Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1,"
               " COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, Encabezado, PieDePagina,"
               " COLUMNA9, COLUMNA10, COLUMNA11 FROM AUX_MV_CPTE WHERE TIPO = '1'"),
        DbFailure);
    EXPECT_EQ(cuenta("TIPO = '4'"), 0);
}

}  // namespace
