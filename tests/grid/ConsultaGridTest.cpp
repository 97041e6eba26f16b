// The text rules of the data grid: aliases, select lists, the table, the WHERE part, the page
// statement of each engine, the ordering and the stored key.
#include <gtest/gtest.h>
#include <QRegularExpression>

#include "fixtures/TextoLegible.h"
#include "grid/ConsultaGrid.h"

namespace {

// Squeezes each run of whitespace to a single blank and trims both ends, so a statement compared
// through it may be spaced or broken into lines freely. It takes its text by value because
// QString::replace edits in place. Comparisons made without it also hold the exact blanks.
QString unBlanco(QString s) {
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The query is kept as UTF-8 bytes and goes through fromUtf8, which is what lets a row use a name
// such as [Código].
struct CasoEquias {
    const char* sql;
    std::vector<std::pair<QString, QString>> pares;  // without the empty entry that ends the list
};

// Names come back in brackets whether or not the query wrote them so, and an alias is recognised
// after "as" or "AS". A column without an alias gives no pair: in "a as [Código], b" only the
// first column counts.
TEST(ConsultaGrid, EquiasReuneCadaExpresionConSuAlias) {
    const CasoEquias casos[] = {
        {"SELECT CONVERT(NVARCHAR, Fecha) as FechaTexto, Nombre as Cliente FROM Tabla",
         {{"[Fecha]", "[FechaTexto]"}, {"[Nombre]", "[Cliente]"}}},
        {"SELECT CONVERT(NVARCHAR,[Fecha],103) as F FROM T", {{"[103]", "[F]"}}},
        {"SELECT T.Campo as X FROM T", {{"[T.Campo]", "[X]"}}},
        {"SELECT a as [Código], b FROM T", {{"[a]", "[Código]"}}},
        {"SELECT [Fecha Alta] as Alta FROM T", {{"[Fecha Alta]", "[Alta]"}}},
        {"SELECT a, b FROM T", {}},
        // Spaced otherwise, the pair is not found again in the text: the loop still ends.
        {"SELECT a  as  b, c AS d FROM T", {{"[a]", "[b]"}, {"[c]", "[d]"}}},
    };
    for (const CasoEquias& caso : casos) {
        const auto lista = Equias(QString::fromUtf8(caso.sql));
        // This has to be an ASSERT: the loop below indexes the list, and a shorter one would be
        // read past its end. The extra one is the closing empty entry, so a query without aliases
        // still gives a list of size 1.
        ASSERT_EQ(lista.size(), caso.pares.size() + 1) << caso.sql;
        for (size_t i = 0; i < caso.pares.size(); ++i) {
            EXPECT_EQ(lista[i].Expresion, caso.pares[i].first) << caso.sql;
            EXPECT_EQ(lista[i].Alias, caso.pares[i].second) << caso.sql;
        }
        EXPECT_TRUE(lista.back().Expresion.isEmpty() && lista.back().Alias.isEmpty());
    }
}

TEST(ConsultaGrid, EquiCampoYArmarListaCamposTraducenTitulos) {
    const auto eq = Equias(QStringLiteral("SELECT NOMBRE as Cliente, Fecha FROM T "));
    struct {
        QString campo;
        // False goes from the title shown to the expression behind it, true from the expression to
        // its title.
        bool equivalencia;
        QString esperado;
    } casos[] = {
        {"[Cliente]", false, "[NOMBRE]"},
        {"[ Cliente ]", false, "[NOMBRE]"},
        {"[cliente]", false, "[NOMBRE]"},
        {"[NOMBRE]", true, "[Cliente]"},
        {"[Otro]", false, "[Otro]"},
        {"", false, ""},
        {"  ", false, ""},
        {"  ", true, "  "},
    };
    // The lookup ignores case and the blanks inside the brackets, and a name with no pair comes
    // back unchanged. A blank name becomes empty when looking for the expression, but is returned
    // as it was in the other direction.
    for (const auto& c : casos) EXPECT_EQ(EquiCampo(eq, c.campo, c.equivalencia), c.esperado) << c.campo.toStdString();

    // The list is passed as a variable because the call rewrites it as well as returning it. The
    // second call therefore receives "[NOMBRE] as [Cliente]" and must not translate it once more.
    QString lista = QStringLiteral("[Fecha]|[Cliente]");
    EXPECT_EQ(ArmarListaCampos(eq, lista), QStringLiteral("[Fecha]|[NOMBRE] as [Cliente]"));
    EXPECT_EQ(lista, QStringLiteral("[Fecha]|[NOMBRE] as [Cliente]"));
    // Built once, the list stays as it is on the next page.
    EXPECT_EQ(ArmarListaCampos(eq, lista), QStringLiteral("[Fecha]|[NOMBRE] as [Cliente]"));
}

TEST(ConsultaGrid, CargarCamposArmaLasListasDeLaSonda) {
    const QString sonda = QStringLiteral("SELECT Fecha, Importe, Nombre FROM T");
    // Each column is a name with its type number, and the type decides the treatment: here 135
    // gets the date conversion with style 103, 131 the Decimal one, 202 goes in bare, and 203 and
    // 205 are left out of both lists. The key ID is not among the columns, so it is added last,
    // without brackets.
    const auto a = ArmarCampos({{"Fecha", 135}, {"Importe", 131}, {"Nombre", 202}, {"Nota", 203}, {"Foto", 205}}, false,
                               103, QStringLiteral("ID"), sonda);
    EXPECT_EQ(a.Campos, QStringLiteral(" CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], "
                                       "CONVERT(Decimal(14\u00E22),[Importe]) AS [Importe], [Nombre], ID"));
    EXPECT_EQ(a.ListaCampos, QStringLiteral("[Fecha],[Importe], [Nombre], ID"));
    // Positions of the date columns, counted from 0 and set between bars: Fecha is the first
    // column, hence |0|.
    EXPECT_EQ(a.CamposFecha, QStringLiteral("|0|"));
    EXPECT_EQ(a.busqueda, (QStringList{"Fecha", "Importe", "Nombre"}));

    // A number the query already names is listed without a conversion; a key among the
    // columns is not added again.
    const auto b = ArmarCampos({{"ID", 3}, {"Total", 131}}, false, 103, QStringLiteral("ID"),
                               QStringLiteral("SELECT ID, x*2 AS Total FROM T"));
    EXPECT_EQ(b.Campos, QStringLiteral("[ID], [Total]"));
    EXPECT_EQ(b.ListaCampos, QStringLiteral("[ID],[Total]"));

    // With a choice of columns: dates lower-case, no date marks nor search columns.
    const auto c = ArmarCampos({{"Fecha", 135}, {"Nombre", 202}}, true, 103, QStringLiteral("ID"), sonda);
    EXPECT_EQ(c.Campos, QStringLiteral("convert(nvarchar,[Fecha],103) as [Fecha], [Nombre], ID"));
    EXPECT_EQ(c.ListaCampos, QStringLiteral("[Fecha], [Nombre], ID"));
    EXPECT_TRUE(c.CamposFecha.isEmpty());
    EXPECT_TRUE(c.busqueda.isEmpty());

    // The probe needs one row in no particular order, so TOP 1 goes in and the ordering is cut. A
    // query that has its own TOP keeps both, since there the ordering decides which rows it
    // returns.
    EXPECT_EQ(SentenciaSonda(QStringLiteral("SELECT a FROM T Order by a"), false),
              QStringLiteral("SELECT TOP 1 a FROM T "));
    EXPECT_EQ(SentenciaSonda(QStringLiteral("SELECT TOP 5 a FROM T Order by a"), false),
              QStringLiteral("SELECT TOP 5 a FROM T Order by a"));
    EXPECT_EQ(SentenciaSonda(QStringLiteral("SELECT a FROM T"), false), QStringLiteral("SELECT a FROM T"));
}

// The table is what stands between FROM and the WHERE or ORDER BY, in either case of letters, with
// the final blank trimmed. A hint such as with(nolock) stays part of it.
TEST(ConsultaGrid, TablaDeLaConsulta) {
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT a, b FROM V_X with(nolock) where a = 1 ", "V_X with(nolock)"},
        {"SELECT * FROM V_X ORDER BY a ", "V_X"},
        {"SELECT FechaHora,Asunto FROM VT_V_MA_eMailMov ", "VT_V_MA_eMailMov"},
    };
    for (const auto& [sql, tabla] : casos)
        EXPECT_EQ(TablaDeConsulta(QString::fromUtf8(sql)), QString::fromUtf8(tabla)) << sql;
}

TEST(ConsultaGrid, SentenciaDePaginaSqlServerYOracle) {
    // One object serves the whole test: what a step sets stays set for the later ones, so moving a
    // block changes what the others check.
    DatosPaginado d;
    d.sql = QStringLiteral("SELECT * FROM VT_V_MA_eMailMov ");
    d.primaryKey = QStringLiteral("id");
    d.pageSize = 50;
    // Page 3 of 50 rows skips (3 - 1) * 50 = 100, the number seen in the inner TOP, the inner
    // ROWNUM and the OFFSET below.
    d.pagina = 3;
    // The worked example, blank for blank.
    EXPECT_EQ(ArmarSqlPaginado(d, FormaPaginado::SqlServer),
              QStringLiteral(" FROM (SELECT TOP 50 *  FROM VT_V_MA_eMailMov WHERE id NOT IN (SELECT TOP 100 id FROM "
                             "VT_V_MA_eMailMov  )  ) AS Paginacion "));
    // The built text starts at FROM, so the caller's select list goes in front of it.
    EXPECT_EQ(unBlanco("SELECT list" + ArmarSqlPaginado(d, FormaPaginado::Oracle)),
              QStringLiteral(
                  "SELECT list FROM (SELECT * FROM VT_V_MA_eMailMov WHERE ROWNUM<=50 AND id NOT IN (SELECT id FROM "
                  "VT_V_MA_eMailMov WHERE ROWNUM<=100 ) ) Paginacion"));
    EXPECT_EQ(unBlanco("SELECT list" + ArmarSqlPaginado(d, FormaPaginado::Sqlite)),
              QStringLiteral("SELECT list FROM (SELECT * FROM VT_V_MA_eMailMov LIMIT 50 OFFSET 100) AS Paginacion"));

    // A condition with OR and a search: each joined in parentheses, so neither escapes the paging.
    d.sql = QStringLiteral("SELECT * FROM T with(nolock) WHERE a = 1 OR b = 2 ORDER BY a ");
    d.filtroBusqueda = QStringLiteral("CONVERT(NVARCHAR,[c]) LIKE '%x|y%'");
    // The condition has to be separated before the statement is built, which takes it from this
    // field. The query's own ORDER BY is not part of it; the ordering travels in orderBy.
    d.condicionWhere = SepararWhereOrden(d.sql, d.filtroBusqueda);
    d.orderBy = QStringLiteral(" Order by [a] Asc ");
    d.pageSize = 20;
    d.pagina = 2;
    // AND binds tighter than OR: without the parentheses, rows with a = 1 would come back whether
    // or not they match the search.
    EXPECT_EQ(unBlanco(d.condicionWhere),
              QStringLiteral("WHERE (a = 1 OR b = 2) AND (CONVERT(NVARCHAR,[c]) LIKE '%x|y%')"));
    // The inner query carries the same condition and ordering as the outer one; otherwise the keys
    // it excludes would not be those of the pages before. Page 2 of 20 skips 20, so both TOPs are
    // equal here.
    EXPECT_EQ(
        unBlanco(ArmarSqlPaginado(d, FormaPaginado::SqlServer)),
        QStringLiteral(
            "FROM (SELECT TOP 20 * FROM T WHERE id NOT IN (SELECT TOP 20 id FROM T WHERE (a = 1 OR b = 2) AND "
            "(CONVERT(NVARCHAR,[c]) LIKE '%x|y%') Order by [a] Asc ) and (CONVERT(NVARCHAR,[c]) LIKE '%x|y%') and "
            "(a = 1 OR b = 2) Order by [a] Asc ) AS Paginacion"));
    // With find at 1 the search is left out of the outer condition, while the inner query that
    // picks the keys to skip still has it.
    d.find = 1;
    EXPECT_EQ(unBlanco(ArmarSqlPaginado(d, FormaPaginado::SqlServer)),
              QStringLiteral(
                  "FROM (SELECT TOP 20 * FROM T WHERE id NOT IN (SELECT TOP 20 id FROM T WHERE (a = 1 OR b = 2) AND "
                  "(CONVERT(NVARCHAR,[c]) LIKE '%x|y%') Order by [a] Asc ) and (a = 1 OR b = 2) Order by [a] Asc ) AS "
                  "Paginacion"));

    d.sql = QStringLiteral("SELECT a FROM T INNER JOIN U ON 1=1 ");
    // A join gives an empty statement, which a caller has to tell apart from a usable one.
    EXPECT_TRUE(ArmarSqlPaginado(d, FormaPaginado::SqlServer).isEmpty());

    // A started page counts as a whole one: 1234 / 50 is 24.68, so 25, while 100 / 50 stays at
    // exactly 2. No rows still make one page.
    EXPECT_EQ(CantidadPaginas(1234, 50), 25);
    EXPECT_EQ(CantidadPaginas(100, 50), 2);
    EXPECT_EQ(CantidadPaginas(0, 50), 1);
    // Only the outer ordering is cut. The one inside the parentheses belongs to the subquery,
    // where it decides which row TOP 1 takes.
    EXPECT_EQ(SinOrden(QStringLiteral("SELECT a FROM T WHERE b IN (SELECT TOP 1 b FROM U ORDER BY b) ORDER BY a")),
              QStringLiteral("SELECT a FROM T WHERE b IN (SELECT TOP 1 b FROM U ORDER BY b) "));
    EXPECT_EQ(SinOrden(QStringLiteral("SELECT a FROM T WHERE b IN (SELECT TOP 1 b FROM U ORDER BY b)")),
              QStringLiteral("SELECT a FROM T WHERE b IN (SELECT TOP 1 b FROM U ORDER BY b)"));
}

TEST(ConsultaGrid, OrdenamientoIndividualYMultiple) {
    const QString sql = QStringLiteral("SELECT a, b FROM T ");
    // The fourth argument is the direction, 1 for Asc and 2 for Desc; the last one is 1 to order
    // by a single column and 2 to add to the ordering already there.
    QString o = ArmarOrden(QString(), sql, "[a]", 1, 2);
    EXPECT_EQ(o, QStringLiteral(" Order by [a] Asc "));
    o = ArmarOrden(o, sql, "[b]", 1, 2);
    EXPECT_EQ(o, QStringLiteral(" Order by [a] Asc , [b] Asc "));
    // A column already in the ordering is taken out and added again at the end with its new
    // direction, so [b] now comes first. The two blanks after "by" are part of the expected text.
    o = ArmarOrden(o, sql, "[a]", 2, 2);
    EXPECT_EQ(o, QStringLiteral(" Order by  [b] Asc , [a] Desc "));
    // One column at a time replaces the ordering; 3 leaves it; 0 takes the query's own.
    EXPECT_EQ(ArmarOrden(o, sql, "[b]", 2, 1), QStringLiteral(" Order by [b] Desc "));
    EXPECT_EQ(ArmarOrden(o, sql, "[b]", 3, 1), o);
    EXPECT_EQ(ArmarOrden(o, sql, "[b]", 0, 1), QString());
    EXPECT_EQ(ArmarOrden(o, QStringLiteral("SELECT a FROM T Order by a "), "[b]", 0, 1),
              QStringLiteral(" Order by a "));
    EXPECT_EQ(ArmarOrden(o, QStringLiteral("SELECT a FROM (SELECT a FROM T)Order by a "), "[b]", 0, 1), o);
}

// Only the value goes: the name keeps its letter case and the blank before the equals sign, and
// the semicolon stays, so the parameters after it are still separated. The name is matched in any
// letter case.
TEST(ConsultaGrid, LaClaveGuardadaNoLlevaLaContrasena) {
    const QString linea = QStringLiteral("@Server=srv; @DbName=base; @Usuario=ana; @Password = secreto; @Caja=2;");
    const QString sin = LineaSinClave(linea);
    EXPECT_FALSE(sin.contains(QLatin1String("secreto")));
    EXPECT_EQ(sin, QStringLiteral("@Server=srv; @DbName=base; @Usuario=ana; @Password =; @Caja=2;"));
    EXPECT_EQ(LineaSinClave(QStringLiteral("@PASSWORD=x;")), QStringLiteral("@PASSWORD=;"));
}

}  // namespace
