#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "app/EjemplosDocumentos.h"
#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "docpages/EnlaceCpte.h"
#include "docpages/GeneradorDetalle.h"
#include "fixtures/DocumentosRelacionados.h"
#include "fixtures/PaginaDeReferencia.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/Windows1252.h"

namespace {

// The page generator against the sample documents of a fresh database, with a fixed clock.
class GeneradorDetalleTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        QCoreApplication::setApplicationName(QStringLiteral("buzon"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 15)));
        Transaction guard(db);
        AgregarEjemplosDocumentos(db);
        guard.commit();
        db.Run("UPDATE TA_CONFIGURACION SET VALOR = 'Redes del Litoral S.R.L.' WHERE CLAVE = 'NOMBRE'");
        ASSERT_TRUE(carpeta.isValid());
        ruta = carpeta.filePath("FrmConsCpteVtasDetalle.htm");
    }

    // Generates the page; every failure is recorded and answered from `respuestas` (Abort
    // when none is left).
    QByteArray generar(const QString& tc, const QString& id, bool venta) {
        GeneradorDetalle g(
            sesion.ConexionPrincipal(),
            [this](const ErrorInfo& e, int, const QString& rutina) {
                errores << rutina + ": " + e.description;
                if (respuestas.isEmpty()) return 3;
                return respuestas.takeFirst();
            },
            escritor);
        g.Generar(ruta, tc, id.left(4), id.mid(4, 8), id.right(1), venta);
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Compares with a golden page of tests/data/docpages; BUZON_REGENERAR=1 rewrites it.
    void comparaConPagina(const QByteArray& pagina, const QString& nombre) {
        comparaConReferencia(pagina, QStringLiteral(BUZON_TEST_DATA "/docpages/") + nombre);
    }

    QString texto(const QByteArray& pagina) { return Windows1252::decode(pagina); }

    clsConsCptesVtas escritor;
    QTemporaryDir carpeta;
    QString ruta;
    QStringList errores;
    QList<int> respuestas;
};

TEST_F(GeneradorDetalleTest, PaginasDeReferenciaByteAByte) {
    // The sample invoice gets a task of 90 minutes, so the page has every block of a sale.
    db.Run("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100000001A', 0, '   1', 'Instalación de red', 90, 4000, 6000)");
    comparaConPagina(generar("FC", "000100000001A", true), "factura_fc_a.htm");
    comparaConPagina(generar("FCC", "000500000123A", false), "factura_compra_fcc.htm");
    comparaConPagina(generar("FC", "000900000009B", true), "comprobante_inexistente.htm");
    comparaConPagina(generar("CB", "000100000001X", true), "recibo_cb_medios_de_pago.htm");
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradorDetalleTest, DocumentosRelacionadosHistorialPreparacionYAsiento) {
    {
        Transaction guard(db);
        AgregarDocumentosRelacionados(db);
        guard.commit();
    }
    // Each page shows one of the blocks that end the detail page: applied documents (an "rm"
    // origin shows " -- "), applying documents with their own date, a quote's work order,
    // reception reports of a purchase order and of a delivery note, the history labels, an
    // order's preparation (5 ordered, 3 prepared, in TableRow2), and the entry link.
    const struct {
        const char* tc;
        const char* id;
        bool venta;
        const char* pagina;
    } casos[] = {
        {"CB", "000100000001X", true, "relacionados_recibo_cb.htm"},
        {"FC", "000100000001A", true, "relacionados_factura_fc.htm"},
        {"PR", "000100000005A", true, "relacionados_presupuesto_pr.htm"},
        {"OC", "000200000010A", false, "relacionados_orden_compra_oc.htm"},
        {"rm", "000100000007R", true, "relacionados_remito_rm.htm"},
        {"NP", "000100000008X", true, "relacionados_pedido_np.htm"},
        {"NP", "000100000009X", true, "relacionados_pedido_inexistente.htm"},
    };
    for (const auto& c : casos) comparaConPagina(generar(c.tc, c.id, c.venta), c.pagina);
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();

    const QString factura = texto(generar("FC", "000100000001A", true));
    for (const char* etiqueta : {">ALTA<", ">BAJA/MODIF<", ">MODIFICACION<", ">ER<"}) EXPECT_TRUE(factura.contains(etiqueta)) << etiqueta;
    EXPECT_FALSE(factura.contains("Otro complemento")) << "the history is the header row's complement's";
    // The receipt that applies the invoice is listed once, with its own date.
    EXPECT_EQ(factura.count("_TC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X"), 4);
    EXPECT_TRUE(factura.contains(">05/12/2026 11:00:00<")) << factura.toStdString();
    EXPECT_TRUE(factura.endsWith("</TABLE>\r\n<br> <HR NOSHADE> <A HREF=\"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A\"> "
                                 "[VER ASIENTO] <HR NOSHADE>\r\n</body></html>\r\n"));
}

TEST_F(GeneradorDetalleTest, UnCampoConComillasOEnlacesNoCambiaConsultasNiEnlaces) {
    {
        Transaction guard(db);
        AgregarDocumentosRelacionados(db);
        guard.commit();
    }
    const QString hostil = QStringLiteral("0' OR '1'='1\"><A HREF=_TC_OT_SUCURSAL_9_NUMERO_9_LETRA_9> x");
    db.Run("UPDATE MV_APLICACION SET NUMERO_ORIGEN = ?, IDCOMPROBANTE_ORIGEN = ?, TC_PRINT = ? WHERE TCO_ORIGEN = 'FC'",
           {hostil, hostil, hostil});
    const QString html = texto(generar("CB", "000100000001X", true));
    // Three linked cells per application row, two rows: no more anchors, and every link reads
    // back the stored parts.
    EXPECT_EQ(html.count("<A HREF="), 6 + 1);
    EXPECT_FALSE(html.contains("<A HREF=_TC_OT"));
    const qsizetype i = html.indexOf("<A HREF=\"_TC_FC");
    ASSERT_GE(i, 0);
    const QString enlace = html.mid(i + 9, html.indexOf('"', i + 9) - i - 9);
    const EnlaceCpte::Partes p = EnlaceCpte::Leer(enlace, EnlaceCpte::Forma::Documento);
    EXPECT_EQ(p.tipo, "FC");
    EXPECT_EQ(p.numero, hostil);
    EXPECT_EQ(p.letra, "A");
    // A type or key that holds a quote selects nothing: the page is the not-found page.
    const QString inexistente = texto(generar("FC' OR '1'='1", "000100000001A", true));
    EXPECT_FALSE(inexistente.contains("Sr/s.:"));
    EXPECT_FALSE(inexistente.contains("COMPROBANTES"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradorDetalleTest, LosValoresSeEscribenComoTextoYNoComoMarcado) {
    db.Run("UPDATE V_MV_CPTE SET NOMBRE = '<script>alert(1)</script> & Cía', COMENTARIOS = 'a \"b\" <c>' "
           "WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A'");
    const QByteArray pagina = generar("FC", "000100000001A", true);
    comparaConPagina(pagina, "valores_hostiles.htm");
    const QString html = texto(pagina);
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Cía"));
    EXPECT_TRUE(html.contains("a &quot;b&quot; &lt;c&gt;"));
    // A type that is no code of the table still cannot reach the query or the markup.
    const QString hostil = texto(generar("F'<b>", "000100000001A", true));
    EXPECT_TRUE(hostil.contains("F'&lt;b&gt; 000100000001 A"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradorDetalleTest, CasosDeValoresFaltantes) {
    // A line without quantity, a task without minutes, and a withholding without value:
    // every row stays, with its cell empty.
    db.Run("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = NULL WHERE IDARTICULO = 'RJ45'");
    db.Run("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100000001A', 0, '   1', 'Sin horas', NULL, 4000, 0)");
    db.Run("UPDATE V_MV_CPTE SET ImporteImpuestosInternos = 10, RETIVA_IMPORTE = 5.5, RETGAN_IMPORTE = NULL, RETIBR_IMPORTE = 2 "
           "WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A'");
    QString html = texto(generar("FC", "000100000001A", true));
    EXPECT_TRUE(html.contains("<font color=BLACK>RJ45</TD>")) << "the line without quantity is kept";
    EXPECT_TRUE(html.contains("<TD CLASS=TableROWDetalle>21</TD><TD CLASS=TableROWDetalle></TD><TD CLASS=TableROWDetalle>UN</TD>"));
    EXPECT_TRUE(html.contains("<TD CLASS=TableROWDetalle>   1 </TD><TD CLASS=TableROWDetalle> Sin horas </TD><TD CLASS=TableROWDetalle "
                              "ALIGN=RIGHT  NOWRAP></TD>"));
    EXPECT_TRUE(html.contains("<td class=TableCABpIE ALIGN=CENTER >17,5</td>")) << "10 + 5.5 + 0 + 2";

    // Card instalments read "Cuotas: n" whatever the engine; a credit line carries its sign.
    db.Run("UPDATE MV_ASIENTOS SET TJ_CUOTAS = 3, [DEBE-HABER] = 'h' WHERE TC = 'CB' AND SECUENCIA = 2");
    html = texto(generar("CB", "000100000001X", true));
    EXPECT_TRUE(html.contains("<TD CLASS=TableROWDetalle>Cuotas: 3 </TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>-400</TD>"))
        << html.toStdString();

    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

// The lines of items are written straight from the stored values: every kind of value gives
// the bytes its text gives through TextoPagina and the line encoder (escaped, trimmed,
// Windows-1252 with "?" for what it lacks), whatever its bytes.
const char* const kValoresRaros[] = {
    "'  A1  '", "' Artículo & <cía> \"x\" '", "char(9) || 'T' || char(10)", "'ñandú'", "'  í'", "'á  '",
    "char(160) || 'nb' || char(160)", "char(133) || 'x'", "'x' || char(133)", "'€uro '", "' fin' || char(8195)",
    "'“q” ÿ'", "char(128512) || ' emoji'", "char(65279) || 'bom'", "char(65535)", "char(64976)", "''",
    "char(1) || 'ctl'", "CAST(X'C3' AS TEXT)", "CAST(X'C0AF41' AS TEXT)", "CAST(X'EDA080' AS TEXT)",
    "CAST(X'E282AC20' AS TEXT)", "CAST(X'F4908080' AS TEXT)", "X'3C00'", "NULL", "42", "-7", "9223372036854775807",
    "1.25", "-0.1", "0.1 + 0.2", "-0.0", "1e20", "1e-20", "9e999", "-9e999", "123456789012345.6", "'1,5'",
    "'2026-12-01 10:30:00'", "'&amp;'",
};

TEST_F(GeneradorDetalleTest, LasCeldasEscritasDirectoSonElTextoDeCadaValor) {
    auto esperado = [](const QString& texto) {
        QByteArray bytes;
        AgregarLineaWindows1252(bytes, texto);
        bytes.chop(2);
        return bytes;
    };
    const CommonTools::NumberWriter numeros;
    for (const char* valor : kValoresRaros) {
        Recordset rs;
        // A plain column and a stored date's column (which reads back as a date).
        db.OpenRecordset(QStringLiteral("SELECT %1 AS v, FECHA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A'")
                             .arg(QLatin1String(valor)),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly);
        ASSERT_FALSE(rs.Eof()) << valor;
        for (int columna : {0, 1}) {
            Field& f = rs.Fields(columna);
            const QString texto = TextoPagina(f.IsNull() ? QVariant() : f.Value());
            for (bool recortado : {false, true}) {
                QByteArray escrito;
                LineaPagina(escrito, numeros).campo(f, recortado);
                EXPECT_EQ(escrito, esperado(recortado ? texto.trimmed() : texto)) << valor << " " << recortado;
            }
            if (f.Raw().kind == RawValue::Kind::Real) {
                QByteArray escrito;
                LineaPagina(escrito, numeros).numero(f.Number());
                EXPECT_EQ(escrito, esperado(CommonTools::NullToText(f.Number()))) << valor;
            }
        }
    }

    // The same values as lines of an invoice: each line as it was written from its texts.
    {
        Transaction guard(db);
        for (const char* valor : kValoresRaros)
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, ALICIVA, "
                                  "IMPORTE_S_IVA, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTEDTO) VALUES ('FC', '000100000001A', 0, "
                                  "%1, %1, %1, %1, %1, %1, %1, %1, %1)")
                       .arg(QLatin1String(valor)));
        db.Run("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, IMPORTE_S_IVA, CANTIDAD) "
               "VALUES ('FC', '000100000001A', 0, 'X', '1,5', 2.5), ('FC', '000100000001A', 0, 'Y', -0.00005, 3)");
        guard.commit();
    }
    QByteArray lineas;
    Recordset r;
    db.OpenRecordset("SELECT IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,IMPORTEDTO FROM "
                     "V_MV_CPTEInsumos WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001A' ORDER BY ID",
                     r, Ado::adOpenForwardOnly, Ado::adLockReadOnly);
    for (; !r.Eof(); r.MoveNext()) {
        auto v = [&r](int i) { return r.Fields(i).IsNull() ? QVariant() : r.Fields(i).Value(); };
        QString neto;
        if (!v(3).isNull() && !v(5).isNull())
            neto = CommonTools::NullToText(std::round(CommonTools::ToCurrency(CommonTools::NullToText(v(3))) *
                                                      CommonTools::ToCurrency(CommonTools::NullToText(v(5))) * 10000.0) /
                                           10000.0);
        QString fila = "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>" + TextoPagina(v(0)).trimmed() +
                       "</TD><TD CLASS=TableROWDetalle> <font color=BLACK>" + TextoPagina(v(1)).trimmed() +
                       " </TD><TD CLASS=TableROWDetalle>" + TextoPagina(v(2)) + "</TD><TD CLASS=TableROWDetalle>" + neto +
                       "</TD><TD CLASS=TableROWDetalle>" + TextoPagina(v(4)) + "</TD>";
        for (int i : {5, 6, 8, 7}) fila += "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>" + TextoPagina(v(i)) + "</TD>";
        AgregarLineaWindows1252(lineas, fila + "</TR>");
    }
    const QByteArray pagina = generar("FC", "000100000001A", true);
    EXPECT_TRUE(pagina.contains(lineas)) << pagina.toStdString();
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradorDetalleTest, UnFalloPreguntaUnaVezYReintentarRepiteElPaso) {
    // A page that cannot be saved: the old page is gone all the same, never shown for another
    // document; one box for the failure, and Retry (once the folder is back) saves it.
    QFile vieja(ruta);
    ASSERT_TRUE(vieja.open(QIODevice::WriteOnly));
    vieja.write("pagina de otro comprobante");
    vieja.close();
    const QString carpetaPagina = carpeta.filePath("sub");
    ruta = carpetaPagina + "/FrmConsCpteVtasDetalle.htm";
    GeneradorDetalle g(
        sesion.ConexionPrincipal(),
        [&](const ErrorInfo& e, int, const QString& rutina) {
            errores << rutina + ": " + e.description;
            if (errores.size() == 1) {
                QDir().mkpath(carpetaPagina);
                return 4;
            }
            return 3;
        },
        escritor);
    g.Generar(ruta, "FC", "0001", "00000001", "A", true);
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].startsWith("Generar: No se pudo escribir")) << errores[0].toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("</body></html>\r\n"));

    // Abort on a failing query: the page keeps what came before it, and the old page is gone.
    errores.clear();
    db.Run("DROP TABLE V_MV_CPTE_Observ");
    const QString html = texto(generar("FC", "000100000001A", true));
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(html.contains("INSUMOS"));
    EXPECT_FALSE(html.contains("SUBTOTAL"));
    // Ignore goes on with the next step: the rest of the page is written.
    errores.clear();
    respuestas = {5};
    const QString seguida = texto(generar("FC", "000100000001A", true));
    EXPECT_EQ(errores.size(), 1);
    EXPECT_TRUE(seguida.contains("SUBTOTAL"));
    EXPECT_TRUE(seguida.endsWith("</body></html>\r\n"));
}

TEST_F(GeneradorDetalleTest, HojaDeEstiloYCabecera) {
    escritor.writeStyleCSS(carpeta.path());
    escritor.writeStyleCSS(carpeta.path() + "/");
    QFile css(carpeta.filePath("Style_VavoVUZU.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QByteArray bytes = css.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 30);
    EXPECT_TRUE(bytes.contains("/* Background de p\xe1gina */\r\n"));
    EXPECT_TRUE(bytes.endsWith(".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r\n"));

    const QString cabecera = escritor.getCabeceraHTML("BSC001CBTEdetalle", false, QDate(2025, 3, 5));
    EXPECT_TRUE(cabecera.startsWith("<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"buzon\"\" > "));
    EXPECT_TRUE(cabecera.contains("<!-- Generado por Rizazer ez Uvurovizire - 05-03-2025-->"));
    EXPECT_TRUE(cabecera.endsWith("<TITLE> BSC001CBTEdetalle</TITLE><LINK REL =stylesheet TYPE=text/css HREF=Style_VavoVUZU.css "
                                  "TITLE=Style></HEAD><BODY>"));
    EXPECT_TRUE(escritor.getCabeceraHTML("", true, QDate(2025, 3, 5)).endsWith("<TITLE> </TITLE><LINK REL =stylesheet TYPE=text/css "
                                                                                "HREF=Style_VavoVUZU.css TITLE=Style></HEAD>"));
}

}  // namespace

#include "docpages/GeneradorSolicitud.h"

namespace {

TEST_F(GeneradorDetalleTest, PaginaDeLaSolicitudDeCompra) {
    db.Run("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION) VALUES ('SPNL', 'COMPRAS', 1, "
           "'Solicitud de compra')");
    db.Run("INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario, ProveedorSug, Finalizada) "
           "VALUES ('000100000004X', '2026-12-01 00:00:00', '2026-12-15 00:00:00', 'compras', 'Para la obra <norte>', "
           "'Proveedor & Hijos', 1), ('000100000005X', NULL, NULL, NULL, NULL, NULL, NULL)");
    db.Run("INSERT INTO SOLICITUDPNLDET (NroSolicitud, IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, PRECIO) VALUES "
           "('000100000004X', '  RJ45 ', 'Conector RJ45   ', 'UN', 100, 4.5), "
           "('000100000004X', 'CAB-UTP', 'Cable UTP', 'MT', 305, NULL)");
    const auto solicitud = [&](const QString& tc, const QString& id) {
        GeneradorSolicitud(
            sesion.ConexionPrincipal(),
            [this](const ErrorInfo& e, int, const QString& rutina) {
                errores << rutina + ": " + e.description;
                return 3;
            },
            escritor)
            .Generar(ruta, tc, id.left(4), id.mid(4, 8), id.right(1));
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    comparaConPagina(solicitud("SPNL", "000100000004X"), "solicitud_finalizada.htm");
    // Without Finalizada, lines or a type name: no FINALIZADO cell, no item list, the code as title.
    const QString sinLineas = texto(solicitud("XX", "000100000005X"));
    EXPECT_FALSE(sinLineas.contains("FINALIZADO"));
    EXPECT_FALSE(sinLineas.contains("INSUMOS"));
    EXPECT_TRUE(sinLineas.contains("<U>XX 000100000005 X</U>"));
    EXPECT_TRUE(sinLineas.contains("<B>Comprometido</B>") || sinLineas.contains("Comprometido"));
    // A request that does not exist: head, company strip and title only.
    const QString inexistente = texto(solicitud("SPNL", "000100000099X"));
    EXPECT_FALSE(inexistente.contains("Sr/s.:"));
    EXPECT_TRUE(inexistente.endsWith("</body></html>\r\n"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

}  // namespace
