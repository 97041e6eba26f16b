/*
 * Checks how T-SQL text is turned into SQL that SQLite accepts, and how a batch is cut into single
 * statements. Most tests hand a table of input and expected pairs to a shared helper, which runs
 * prepareForSqlite on each input and compares the text exactly, blanks and letter case included.
 * The splitting test has its own table and compares lists from splitBatch. The last test chains
 * the two, rewriting first and splitting second. Many rows expect the input back unchanged; these
 * mark where a rewrite must stop and matter as much as the rows that change. The tests share no
 * state and open no database.
 */
#include <gtest/gtest.h>

#include "dataaccess/SqlServerDialect.h"

namespace {

// One row of a rewrite table. Both texts are C strings that end at the first NUL, so an input
// holding a NUL cannot go here and needs its own assertion with explicit lengths.
struct Rewrite {
    const char* sql;
    const char* expected;
};

// Runs a whole table through prepareForSqlite. EXPECT_EQ does not stop at a failure, so one run
// reports each wrong row, and the streamed input tells which row it was.
void expectRewrites(const std::vector<Rewrite>& cases) {
    for (const Rewrite& c : cases) {
        // The input is decoded as UTF-8 and the result encoded back to it, so accented text such
        // as 'ñandú' compares byte for byte. Wrapping the expected value in std::string compares
        // contents, not pointers.
        EXPECT_EQ(SqlServerDialect::prepareForSqlite(QString::fromUtf8(c.sql)).toStdString(), std::string(c.expected))
            << "from: " << c.sql;
    }
}

// Lock hints and owner prefixes mean nothing to SQLite, so both must go without joining or
// splitting the words around them.
TEST(SqlServerDialectReescritura, QuitaLasIndicacionesDeBloqueoYElPropietario) {
    // A hint is recognised with or without WITH, in mixed case, with blanks inside the parentheses
    // and with several names in its list. The bare form counts only after a table: in "a IN
    // (nolock)" the same text is a list of values and stays. Of the blanks around a hint one side
    // remains, so "T WITH(NOLOCK)WHERE" still gives "T WHERE". Database prefixes go along with the
    // owner, including "base..t", where the owner is left empty.
    expectRewrites({
        {"Select * from ta_usuarios  with(nolock)  where Nombre = 'x'",
         "Select * from ta_usuarios  where Nombre = 'x'"},
        {"SELECT * FROM t WITH (NOLOCK) WHERE a = 1", "SELECT * FROM t WHERE a = 1"},
        {"select idestado from v_mv_status (nolock) where tc = 'OT'",
         "select idestado from v_mv_status where tc = 'OT'"},
        {"SELECT * FROM MA_CUENTAS A With ( NoLock ) WHERE A.x = 1", "SELECT * FROM MA_CUENTAS A WHERE A.x = 1"},
        {"SELECT * FROM a WITH (NOLOCK, ROWLOCK) JOIN b(nolock) ON a.x = b.x", "SELECT * FROM a JOIN b ON a.x = b.x"},
        {"SELECT * FROM t WHERE a IN (nolock)", "SELECT * FROM t WHERE a IN (nolock)"},
        {"SELECT dbo.FN_SOLO_FECHA(f) FROM DBO.tabla, [dbo].[otra]", "SELECT FN_SOLO_FECHA(f) FROM tabla, [otra]"},
        {"SELECT A, B FROM [EMPRESA 1].DBO.MA_CONTACTOS WHERE x = 1", "SELECT A, B FROM MA_CONTACTOS WHERE x = 1"},
        {"SELECT * FROM base..t JOIN otra.[dbo].u ON t.a = u.a", "SELECT * FROM t JOIN u ON t.a = u.a"},
        // The line break that ends a comment stays when the hint after it goes: the WHERE must
        // not become part of the comment.
        {"SELECT a FROM t -- c\n(nolock) WHERE b = 'x'", "SELECT a FROM t -- c\n WHERE b = 'x'"},
        {"UPDATE t--c\n(nolock) SET a = 1 WHERE b = 'x'", "UPDATE t--c\n SET a = 1 WHERE b = 'x'"},
        {"SELECT * FROM T WITH(NOLOCK)WHERE a = 1", "SELECT * FROM T WHERE a = 1"},
    });
}

// TOP stands at the head of a select and LIMIT at its end, so the rewrite has to find where that
// particular select finishes.
TEST(SqlServerDialectReescritura, ConvierteTopEnLimitDeSuPropioSelect) {
    // The end of a select is after its ORDER BY but before a closing parenthesis, trailing blanks
    // or a trailing line comment; a LIMIT placed after "-- último" would be part of the comment.
    // With nested selects each count stays at its own level: TOP 2 outside and TOP 3 inside give
    // LIMIT 3 within the parentheses and LIMIT 2 after them. PERCENT stays as written because
    // LIMIT takes a number of rows, not a share.
    expectRewrites({
        {"select top 1 * from v_ma_emailmov", "select * from v_ma_emailmov LIMIT 1"},
        {"SELECT TOP 1 CODIGOESTADO FROM V_TA_STATUS WHERE  TIPO='P' ORDER BY CODIGOESTADO",
         "SELECT CODIGOESTADO FROM V_TA_STATUS WHERE  TIPO='P' ORDER BY CODIGOESTADO LIMIT 1"},
        {"SELECT DISTINCT TOP (5) a FROM t", "SELECT DISTINCT a FROM t LIMIT (5)"},
        {"select  top 1 * from AUX_ERR  with(nolock) ", "select  * from AUX_ERR LIMIT 1 "},
        // A TOP inside a subquery limits the subquery, inside its parentheses.
        {"SELECT a FROM t WHERE b = (SELECT TOP 1 c FROM u ORDER BY d DESC) ORDER BY a",
         "SELECT a FROM t WHERE b = (SELECT c FROM u ORDER BY d DESC LIMIT 1) ORDER BY a"},
        {"SELECT TOP 2 a FROM t WHERE b IN (SELECT TOP 3 c FROM u)",
         "SELECT a FROM t WHERE b IN (SELECT c FROM u LIMIT 3) LIMIT 2"},
        {"SELECT top 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '2024-12-01' AND ID = "
         "(SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '2024-12-01' )",
         "SELECT * FROM TA_COTIZACION WHERE FN_SOLO_FECHA(FECHA_HORA) = '2024-12-01' AND ID = "
         "(SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE FN_SOLO_FECHA(FECHA_HORA) = '2024-12-01' ) LIMIT 1"},
        // SQLite's LIMIT would bind the whole compound: the limited select is wrapped.
        {"SELECT TOP 2 a FROM t UNION ALL SELECT b FROM u",
         "SELECT * FROM (SELECT a FROM t LIMIT 2) UNION ALL SELECT b FROM u"},
        {"SELECT a FROM t UNION SELECT TOP 2 b FROM u", "SELECT a FROM t UNION SELECT * FROM (SELECT b FROM u LIMIT 2)"},
        {"SELECT TOP 1 a FROM t -- último", "SELECT a FROM t LIMIT 1 -- último"},
        {"SELECT TOP 1 CASE WHEN a = 1 THEN 'x' END AS c FROM t", "SELECT CASE WHEN a = 1 THEN 'x' END AS c FROM t LIMIT 1"},
        {"SELECT TOP 10 PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t"},
    });
    // What fuzzing found: a NUL for a select list, and a hint inside the count between two
    // bracketed names, the literal after them lost inside one name.
    const QString hallado = QString::fromUtf8("SELECT TOP([](XLOCK)]'')\0", 25);
    // Both lengths are explicit because the texts contain a NUL: 25 bytes in, 23 out. The NUL
    // counts as the select list, so TOP can move behind it as LIMIT. Dropping (XLOCK) from the
    // count must leave a blank: without it "[]" and "]" would meet as "[]]", where the doubled
    // bracket is an escaped one, and the name would run on over the quotes.
    EXPECT_EQ(SqlServerDialect::prepareForSqlite(hallado), QString::fromUtf8("SELECT \0 LIMIT ([] ]'')", 23));
}

// T-SQL lets DELETE omit FROM and INSERT omit INTO, which SQLite requires. The missing word is
// added only where the verb begins a statement.
TEST(SqlServerDialectReescritura, CompletaSentenciasYNombresAbreviados) {
    // The trigger row holds both uses of DELETE: "AFTER DELETE ON" names an event and stays, while
    // "DELETE u" in the body gains FROM. "ON DELETE CASCADE" and "INSERT OR REPLACE" are likewise
    // left alone. The @ADMIN_ prefix is removed from table names in any letter case, but not
    // inside a literal.
    expectRewrites({
        {"DELETE Aux_MV_Cpte where USUARIO = 'PC|USR' ", "DELETE FROM Aux_MV_Cpte where USUARIO = 'PC|USR' "},
        {"Delete dbo.V_MA_EMAIL WHERE EVENTO = 'x'", "Delete FROM V_MA_EMAIL WHERE EVENTO = 'x'"},
        {"DELETE FROM t WHERE a = 1", "DELETE FROM t WHERE a = 1"},
        {"CREATE TRIGGER tr AFTER DELETE ON t BEGIN DELETE u WHERE id = old.id; INSERT v (id) VALUES (old.id); END",
         "CREATE TRIGGER tr AFTER DELETE ON t BEGIN DELETE FROM u WHERE id = old.id; INSERT INTO v (id) VALUES (old.id); END"},
        {"CREATE TABLE c (p TEXT REFERENCES t(id) ON DELETE CASCADE)",
         "CREATE TABLE c (p TEXT REFERENCES t(id) ON DELETE CASCADE)"},
        {"INSERT tabla (a, b) VALUES (1, 'x')", "INSERT INTO tabla (a, b) VALUES (1, 'x')"},
        {"INSERT OR REPLACE INTO t VALUES (1)", "INSERT OR REPLACE INTO t VALUES (1)"},
        {"SELECT * FROM @Admin_V_TA_Cajas WHERE IdCajas = '@ADMIN_x'", "SELECT * FROM V_TA_Cajas WHERE IdCajas = '@ADMIN_x'"},
        {"insert @ADMIN_V_TA_Cajas (IDCAJAS) VALUES ('1')", "insert INTO V_TA_Cajas (IDCAJAS) VALUES ('1')"},
    });
}

// Covers function names and literals, and above all that removing text never makes two
// neighbouring tokens merge into a different one.
TEST(SqlServerDialectReescritura, AdaptaFuncionesYNoTocaLosLiterales) {
    // CONVERT's type becomes a string literal, since SQLite would read a bare type as an
    // expression; blanks inside it go, so "nvarchar (50)" gives 'nvarchar(50)'. LEFT and RIGHT are
    // quoted only as calls, because they are also join keywords. Removal leaves a blank where
    // tokens would fuse: ''N'b' without its N would read '''b', a single literal holding a quote,
    // and "1-dbo.-'b'" would become "1--'b'", where a comment starts.
    expectRewrites({
        {"select isnull(importe,0) as importe, ISNULL (Estado,0)AS ESTADO from t",
         "select IFNULL(importe,0) as importe, IFNULL (Estado,0)AS ESTADO from t"},
        {"SELECT CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], CONVERT(Decimal(14,2),[Importe]) AS [Importe], "
         "CONVERT(INT,V_MV_CPTE.ANULADA), convert( nvarchar (50) , x) FROM t",
         "SELECT CONVERT('NVARCHAR',[Fecha],103) AS [Fecha], CONVERT('Decimal(14,2)',[Importe]) AS [Importe], "
         "CONVERT('INT',V_MV_CPTE.ANULADA), convert( 'nvarchar(50)', x) FROM t"},
        {"SELECT CONVERT('INT', x)", "SELECT CONVERT('INT', x)"},
        // A TOP with no select list after it has no LIMIT form: it stays, its count whole.
        {"SELECT TOP (SELECT MAX(a) FROM t WHERE b = 'x')", "SELECT TOP (SELECT MAX(a) FROM t WHERE b = 'x')"},
        // Not a type: a call holding a literal stays as written, its literal whole.
        {"SELECT CONVERT(f(x, 'y'), z), CONVERT(VARCHAR(MAX), z)",
         "SELECT CONVERT(f(x, 'y'), z), CONVERT('VARCHAR(MAX)', z)"},
        {"SELECT LEFT(a, 2), RIGHT(b,1) FROM t LEFT JOIN u ON t.x = u.x",
         "SELECT \"LEFT\"(a, 2), \"RIGHT\"(b,1) FROM t LEFT JOIN u ON t.x = u.x"},
        {"SELECT N'ñandú' , n'x'", "SELECT 'ñandú' , 'x'"},
        // Two literals side by side stay two: the N gives way to a blank, not to nothing.
        {"SELECT ''N'b'", "SELECT '' 'b'"},
        {"SELECT ''o.dbo.'x'", "SELECT '' 'x'"},
        {"SELECT [a]b..]c", "SELECT [a] ]c"},
        // Nor a comment's opening, which would take in the literals after it.
        {"SELECT 1-dbo.-'b', 2/dbo.*'c', 'd'", "SELECT 1- -'b', 2/ *'c', 'd'"},
        // TOP's count goes to the LIMIT as rewritten, and leaves nothing behind.
        {"SELECT TOP (LEN(N'ab')) x FROM t", "SELECT x FROM t LIMIT (LEN('ab'))"},
        {"SELECT TOP (CONVERT(INT, '2')) x FROM t", "SELECT x FROM t LIMIT (CONVERT('INT', '2'))"},
        // A hint dropped inside the count leaves the name before it and the one after it apart,
        // as in the rest of the text: [a]]'b' would be one name holding the literal.
        {"SELECT TOP ([a](nolock)]'b') x FROM t", "SELECT x FROM t LIMIT ([a] ]'b')"},
        {"select  getDate() as fecha", "select  getDate() as fecha"},
        // T-SQL's "name = expression" names a column of the select list.
        {"Select fecha, importe = CASE TC when  'NC' THEN importe * -1 ELSE IMPORTE END , USUARIO from t",
         "Select fecha, CASE TC when  'NC' THEN importe * -1 ELSE IMPORTE END AS importe , USUARIO from t"},
        {"UPDATE t SET a = 1 WHERE b = (SELECT c FROM u WHERE d = 2)",
         "UPDATE t SET a = 1 WHERE b = (SELECT c FROM u WHERE d = 2)"},
        // Never touched: literals, comments, quoted names, and "+" (code concatenates with CONCAT).
        {"SELECT 'select top 1 * from x with(nolock) where dbo.x = ISNULL(', [dbo.x], \"@ADMIN_y\"",
         "SELECT 'select top 1 * from x with(nolock) where dbo.x = ISNULL(', [dbo.x], \"@ADMIN_y\""},
        {"SELECT a /* with(nolock) top 1 */ FROM t -- DELETE x WHERE",
         "SELECT a /* with(nolock) top 1 */ FROM t -- DELETE x WHERE"},
        {"SELECT 'a' + 'b', x + 1 FROM t", "SELECT 'a' + 'b', x + 1 FROM t"},
    });
}

// SQLite has no IF statement, so the test moves into a common table expression and the statement
// gets a condition that reads it.
TEST(SqlServerDialectReescritura, CondicionaLaSentenciaDeUnIfExistsASuPrueba) {
    // The column ok holds 1 or 0, so the guarded statement reaches its usual rows or none. VALUES
    // cannot take a WHERE, so it is wrapped in a SELECT; a source select is wrapped too, which
    // keeps its LIMIT inside and the guard outside. An existing condition goes in parentheses
    // because AND binds tighter than OR: "ok AND b = 2 OR c = 3" would update rows with c = 3 even
    // when the test is false. The other rewrites apply within the guarded text as well.
    expectRewrites({
        {"if not exists(select Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION from Aux_MV_Cpte where Usuario = 'U' "
         "and Tipo = 'XX' and SECCION = 'L1')  INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
         "VALUES ('U','FC','X','0','XX','L1')",
         "WITH buzon_if(ok) AS (SELECT not exists(select Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION from Aux_MV_Cpte "
         "where Usuario = 'U' and Tipo = 'XX' and SECCION = 'L1'))  INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,"
         "Tipo,SECCION) SELECT * FROM (VALUES ('U','FC','X','0','XX','L1')) WHERE (SELECT ok FROM buzon_if)"},
        {"IF NOT EXISTS (SELECT 1 FROM t WITH (NOLOCK) WHERE a = 1) INSERT t (a) VALUES (1), (2)",
         "WITH buzon_if(ok) AS (SELECT NOT EXISTS (SELECT 1 FROM t WHERE a = 1)) INSERT INTO t (a) SELECT * FROM (VALUES (1), (2)) "
         "WHERE (SELECT ok FROM buzon_if)"},
        {"IF EXISTS (SELECT 1 FROM t) INSERT INTO u (a) SELECT TOP 1 a FROM t ORDER BY a",
         "WITH buzon_if(ok) AS (SELECT EXISTS (SELECT 1 FROM t)) INSERT INTO u (a) SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 1) "
         "WHERE (SELECT ok FROM buzon_if)"},
        // The statement's own condition keeps its OR together.
        {"IF EXISTS (SELECT 1 FROM t) UPDATE u SET a = 1 WHERE b = 2 OR c = 3",
         "WITH buzon_if(ok) AS (SELECT EXISTS (SELECT 1 FROM t)) UPDATE u SET a = 1 WHERE (SELECT ok FROM buzon_if) AND (b = 2 OR c = 3)"},
        {"IF NOT EXISTS (SELECT 1 FROM t)\r\nDELETE u",
         "WITH buzon_if(ok) AS (SELECT NOT EXISTS (SELECT 1 FROM t))\r\nDELETE FROM u WHERE (SELECT ok FROM buzon_if)"},
        // No SQLite form: left to fail visibly.
        {"IF EXISTS (SELECT 1 FROM t) DELETE FROM u ELSE DELETE FROM v", "IF EXISTS (SELECT 1 FROM t) DELETE FROM u ELSE DELETE FROM v"},
        {"IF @a = 1 DELETE FROM u", "IF @a = 1 DELETE FROM u"},
        {"IF EXISTS (SELECT 1 FROM t) UPDATE u SET a = 1 WHERE", "IF EXISTS (SELECT 1 FROM t) UPDATE u SET a = 1 WHERE"},
    });
}

// In T-SQL "+" joins text or adds numbers, while SQLite's "+" is numeric only. Column types do not
// appear in the statement, so the operands are handed to a function instead of the rewrite
// choosing.
TEST(SqlServerDialectReescritura, ElMasUneOSumaSegunLosTiposDeLosOperandos) {
    // A chain becomes one call with an argument per operand, so a + b + c does not nest; the
    // blanks around each "+" stay, hence "Cliente , Codigo". Chains inside arguments or
    // parentheses are handled on their own: f(a + b, c) + d yields a call within a call, and in (a
    // + b) * c only the inner sum changes. A number literal settles that "n + 1" is arithmetic,
    // and a chain mixed with "*", "-" or a leading sign is left whole.
    expectRewrites({
        {"SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios",
         "SELECT  Nombre, Domicilio, SQLSERVER_PLUS(Cliente , Codigo , Sucursal) AS Id From ma_destinatarios"},
        {"SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = '  FC' AND SUCURSAL + NUMERO + LETRA = '000100000001A' ",
         "SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = '  FC' AND SQLSERVER_PLUS(SUCURSAL , NUMERO , LETRA) = '000100000001A' "},
        {"SELECT case when tj_cuotas >= 1 then 'Cuotas: ' + cast (  a.TJ_Cuotas  as varchar(20)) Else a.Nro end As o FROM a",
         "SELECT case when tj_cuotas >= 1 then SQLSERVER_PLUS('Cuotas: ' , cast (  a.TJ_Cuotas  as varchar(20))) Else a.Nro end As o FROM a"},
        {"UPDATE V_MV_CPTE SET IMPORTE = IMPORTE_S_IVA + IMPORTEIVA  WHERE TC = 'OT'",
         "UPDATE V_MV_CPTE SET IMPORTE = SQLSERVER_PLUS(IMPORTE_S_IVA , IMPORTEIVA)  WHERE TC = 'OT'"},
        {"SELECT dbo.f(x) + RTRIM(y), t.a+[b].c, f(a + b, c) + d FROM t",
         "SELECT SQLSERVER_PLUS(f(x) , RTRIM(y)), SQLSERVER_PLUS(t.a,[b].c), SQLSERVER_PLUS(f(SQLSERVER_PLUS(a , b), c) , d) FROM t"},
        {"Select x = a + b FROM t", "Select SQLSERVER_PLUS(a , b) AS x FROM t"},
        // Arithmetic by a number literal, and chains whose grouping a rewrite would change, stay.
        {"UPDATE t SET n = n + 1, m = a * b + c, k = a + b * c, j = a - b + c, i = -a + b",
         "UPDATE t SET n = n + 1, m = a * b + c, k = a + b * c, j = a - b + c, i = -a + b"},
        {"SELECT (a + b) * c FROM t", "SELECT (SQLSERVER_PLUS(a , b)) * c FROM t"},
    });
}

// Both functions used here report on the current connection, so the rewritten query gives the
// right answer only on the connection that ran the insert or update.
TEST(SqlServerDialectReescritura, LeeIdentityYRowCountDeLaConexion) {
    expectRewrites({
        {"SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE", "SELECT last_insert_rowid() AS ID FROM AUX_MV_CPTE"},
        {"SELECT SCOPE_IDENTITY() AS id, @@rowcount", "SELECT last_insert_rowid() AS id, changes()"},
        {"SELECT '@@IDENTITY', [@@IDENTITY]", "SELECT '@@IDENTITY', [@@IDENTITY]"},
    });
}

// The rewrite works on a batch before it is split. LIMIT goes ahead of the line break or semicolon
// that ends its own select, and the "SELECT TOP 9" on a line inside the literal is text, not a
// statement.
TEST(SqlServerDialectReescritura, ReescribeCadaSentenciaDeUnLote) {
    expectRewrites({
        {"SELECT TOP 1 a FROM t\r\nDELETE u WHERE b = 'x\r\nSELECT TOP 9'\r\nselect top 2 c from v;",
         "SELECT a FROM t LIMIT 1\r\nDELETE FROM u WHERE b = 'x\r\nSELECT TOP 9'\r\nselect c from v LIMIT 2;"},
    });
}

// Splitting happens at semicolons, at GO lines, and where a new statement begins without a
// separator. The pieces come back in order, without the separators or the blanks around them.
TEST(SqlServerDialectDivision, DivideEnPuntoYComaYEnLineasQueEmpiezanSentencias) {
    struct Case {
        QString batch;
        QStringList statements;
    };
    // A statement word does not always start a statement. SELECT continues an INSERT with a column
    // list, a UNION or a WITH, but the next SELECT after that is new. SET belongs to an UPDATE
    // that still lacks one; after its WHERE, "SET NOCOUNT ON" stands alone. In a trigger,
    // semicolons between BEGIN and END do not split, and the END of a CASE must not be taken for
    // the one closing the body. UPDATE after "AFTER" or "DO" is part of the current statement. A
    // semicolon still splits after an unclosed parenthesis, so an error there stays within one
    // statement.
    const std::vector<Case> cases = {
        {"INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);", {"INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (2)"}},
        {"INSERT INTO t VALUES (1)\r\nUPDATE t SET a = 2\r\nDELETE FROM t WHERE a = 3",
         {"INSERT INTO t VALUES (1)", "UPDATE t SET a = 2", "DELETE FROM t WHERE a = 3"}},
        // A literal may hold line breaks, even ones followed by a statement word.
        {QString::fromUtf8("INSERT INTO t VALUES ('línea 1\r\nSELECT 2;')\nSELECT 3"),
         {QString::fromUtf8("INSERT INTO t VALUES ('línea 1\r\nSELECT 2;')"), "SELECT 3"}},
        {"SELECT a,\n  b\nFROM t\nWHERE c = 1\n  AND d IN (\nSELECT e FROM u)\nORDER BY a",
         {"SELECT a,\n  b\nFROM t\nWHERE c = 1\n  AND d IN (\nSELECT e FROM u)\nORDER BY a"}},
        {"INSERT INTO x (a, b)\nSELECT a, b FROM y\nSELECT 1", {"INSERT INTO x (a, b)\nSELECT a, b FROM y", "SELECT 1"}},
        {"SELECT a FROM t\nUNION ALL\nSELECT b FROM u\nEXCEPT\nSELECT c FROM v",
         {"SELECT a FROM t\nUNION ALL\nSELECT b FROM u\nEXCEPT\nSELECT c FROM v"}},
        {"UPDATE t\nSET a = 1\nWHERE b = 2\nSET NOCOUNT ON", {"UPDATE t\nSET a = 1\nWHERE b = 2", "SET NOCOUNT ON"}},
        {"CREATE TRIGGER tr AFTER INSERT ON t\nBEGIN\n  UPDATE u SET n = CASE WHEN n > 0 THEN n + 1 END;\n"
         "  DELETE FROM v WHERE id = new.id;\nEND;\nCREATE INDEX i ON t(a)",
         {"CREATE TRIGGER tr AFTER INSERT ON t\nBEGIN\n  UPDATE u SET n = CASE WHEN n > 0 THEN n + 1 END;\n"
          "  DELETE FROM v WHERE id = new.id;\nEND",
          "CREATE INDEX i ON t(a)"}},
        {"WITH c AS (\nSELECT 1 AS x\n)\nSELECT x FROM c", {"WITH c AS (\nSELECT 1 AS x\n)\nSELECT x FROM c"}},
        {"SELECT * FROM t\nWITH (NOLOCK)\nWHERE a = 1", {"SELECT * FROM t\nWITH (NOLOCK)\nWHERE a = 1"}},
        {"CREATE VIEW v AS\nSELECT a FROM t\nDROP VIEW w", {"CREATE VIEW v AS\nSELECT a FROM t", "DROP VIEW w"}},
        {"SELECT CASE\nWHEN a = 1 THEN 'x'\nELSE 'y'\nEND\nFROM t", {"SELECT CASE\nWHEN a = 1 THEN 'x'\nELSE 'y'\nEND\nFROM t"}},
        {"SELECT 1\nGO\nSELECT 2", {"SELECT 1", "SELECT 2"}},
        // Blank and comment-only statements are dropped; a stray "(" does not swallow the rest.
        {";; \n -- solo un comentario\n;SELECT 1;  ;\n", {"SELECT 1"}},
        {"SELECT (1; SELECT 2", {"SELECT (1", "SELECT 2"}},
        // T-SQL needs no separator: a data statement ends where the next one begins.
        {"Update V_MA_EMAILMOV set contestadopor='JUAN' where uidl='k1' INSERT INTO V_MA_EMAILMOV (STATUS,UIDL) VALUES ('HTML','k2')",
         {"Update V_MA_EMAILMOV set contestadopor='JUAN' where uidl='k1'", "INSERT INTO V_MA_EMAILMOV (STATUS,UIDL) VALUES ('HTML','k2')"}},
        {"DELETE FROM t WHERE a = 1 DELETE FROM u", {"DELETE FROM t WHERE a = 1", "DELETE FROM u"}},
        {"INSERT INTO t VALUES (1) ON CONFLICT (a) DO UPDATE SET b = 2",
         {"INSERT INTO t VALUES (1) ON CONFLICT (a) DO UPDATE SET b = 2"}},
        {"SELECT a FROM t WHERE b IN (SELECT c FROM u) UPDATE t SET a = 1",
         {"SELECT a FROM t WHERE b IN (SELECT c FROM u)", "UPDATE t SET a = 1"}},
        // The guarded statement and a WITH's statement stay with their heads.
        {"IF NOT EXISTS (SELECT 1 FROM t)\nINSERT INTO t VALUES (1)\nSELECT 2",
         {"IF NOT EXISTS (SELECT 1 FROM t)\nINSERT INTO t VALUES (1)", "SELECT 2"}},
        {"if not exists(select a from t where a = 1)  INSERT INTO t(a) VALUES (1)",
         {"if not exists(select a from t where a = 1)  INSERT INTO t(a) VALUES (1)"}},
        {"WITH c AS (SELECT 1 AS x)\nDELETE FROM t WHERE a IN (SELECT x FROM c)",
         {"WITH c AS (SELECT 1 AS x)\nDELETE FROM t WHERE a IN (SELECT x FROM c)"}},
        {"CREATE TRIGGER tr AFTER UPDATE ON t BEGIN DELETE FROM u; END",
         {"CREATE TRIGGER tr AFTER UPDATE ON t BEGIN DELETE FROM u; END"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlServerDialect::splitBatch(c.batch), c.statements) << c.batch.toStdString();
}

// Guards the agreement between the two steps: the rewrite must keep the line breaks that the split
// later relies on.
TEST(SqlServerDialectDivision, DivideLoQueDevuelveLaReescritura) {
    // The data layer rewrites a whole batch, then splits it.
    const QString batch = QStringLiteral("DELETE t WHERE a = 1\nINSERT t (a)\nSELECT TOP 1 a FROM u (nolock)\nSELECT 1");
    // The hint goes and LIMIT 1 lands before the last line break, so "SELECT 1" still opens a line
    // and is cut off. The select under INSERT INTO t (a) stays with it as its source, giving three
    // statements from four lines.
    EXPECT_EQ(SqlServerDialect::splitBatch(SqlServerDialect::prepareForSqlite(batch)),
              QStringList({"DELETE FROM t WHERE a = 1", "INSERT INTO t (a)\nSELECT a FROM u LIMIT 1", "SELECT 1"}));
}

}  // namespace
