#include <QUrl>
#include <gtest/gtest.h>

#include "docpages/EnlaceCpte.h"

namespace {

using EnlaceCpte::Forma;
using EnlaceCpte::Letra;

// Every link form, written and read back: by the page's own HREF, by the address the browser
// resolves it to (folder first, any case), and with the letter read to the end or as one
// character.
TEST(EnlaceCpteTest, CadaFormaSeEscribeYSeLeeIgual) {
    struct Caso {
        const char* nombre;
        QString enlace;
        Forma forma;
        Letra letra;
        bool conCuenta;
        EnlaceCpte::Partes esperado;
    };
    const QString cuenta = QStringLiteral("C 0001_x");
    const Caso casos[] = {
        {"documento", EnlaceCpte::Documento("FC", "0001", "00001234", "A"), Forma::Documento, Letra::HastaElFinal, false,
         {"FC", "0001", "00001234", "A", ""}},
        {"blanco y _ en las partes", EnlaceCpte::Documento("F C", "00_1", "0000 234", "_"), Forma::Documento,
         Letra::HastaElFinal, false, {"F C", "00_1", "0000 234", "_", ""}},
        {"marcas dentro de una parte", EnlaceCpte::Documento("_NUMERO_", "_LETRA_", "_SUCURSAL_", "_TC_"), Forma::Documento,
         Letra::HastaElFinal, false, {"_NUMERO_", "_LETRA_", "_SUCURSAL_", "_TC_", ""}},
        {"comillas y marcado", EnlaceCpte::Documento("FC\"", "<a href=x>", "1' OR '1'='1", "Ñ"), Forma::Documento,
         Letra::HastaElFinal, false, {"FC\"", "<a href=x>", "1' OR '1'='1", "Ñ", ""}},
        {"documento con cuenta, letra de un caracter", EnlaceCpte::DocumentoConCuenta("FCC", "0005", "00000123", "A", cuenta),
         Forma::Documento, Letra::UnCaracter, true, {"FCC", "0005", "00000123", "A", cuenta}},
        {"documento con cuenta, letra hasta el final", EnlaceCpte::DocumentoConCuenta("FCC", "0005", "00000123", "A", "P1"),
         Forma::Documento, Letra::HastaElFinal, false, {"FCC", "0005", "00000123", "A_CUENTA_P1", ""}},
        {"documento con cuenta vacia", EnlaceCpte::DocumentoConCuenta("FC", "0001", "00000001", "A", ""), Forma::Documento,
         Letra::UnCaracter, true, {"FC", "0001", "00000001", "A", ""}},
        {"asiento", EnlaceCpte::Asiento("FC", "0001", "00000001", "A"), Forma::Asiento, Letra::HastaElFinal, false,
         {"FC", "0001", "00000001", "A", ""}},
        {"asiento con cuenta", EnlaceCpte::AsientoConCuenta("NCPE", "0001", "00000001", "X", "1.1.03"), Forma::Asiento,
         Letra::UnCaracter, true, {"NCPE", "0001", "00000001", "X", "1.1.03"}},
        // A part "TC" (any case) after an entry's marker spells "_TC_": still an entry.
        {"asiento de tipo TC", EnlaceCpte::Asiento("TC", "0001", "00000001", "A"), Forma::Asiento, Letra::HastaElFinal, false,
         {"TC", "0001", "00000001", "A", ""}},
        {"asiento con partes tc", EnlaceCpte::AsientoConCuenta("tc", "TC", "Tc", "A", "TC"), Forma::Asiento, Letra::UnCaracter,
         true, {"tc", "TC", "Tc", "A", "TC"}},
        {"orden de trabajo de un id", EnlaceCpte::DocumentoDeId("OT", "000100000123X"), Forma::Documento, Letra::HastaElFinal,
         false, {"OT", "0001", "00000123", "X", ""}},
        {"id corto", EnlaceCpte::DocumentoDeId("IR", "00010"), Forma::Documento, Letra::HastaElFinal, false,
         {"IR", "0001", "0", "", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(c.enlace.contains(' ')) << "a blank would cut the link";
        EXPECT_FALSE(c.enlace.contains('"') || c.enlace.contains('<') || c.enlace.contains('>'));
        const QString carpeta = QStringLiteral("file:///tmp/buzon_tc_x/_VER_ASIENTOTC_/");
        for (const QString& destino : {c.enlace, carpeta + c.enlace, (carpeta + c.enlace).toLower()}) {
            const bool enMinusculas = destino == (carpeta + c.enlace).toLower();
            EXPECT_EQ(EnlaceCpte::FormaDe(destino), c.forma) << destino.toStdString();
            const EnlaceCpte::Partes p = EnlaceCpte::Leer(destino, c.forma, c.letra, c.conCuenta);
            if (enMinusculas) {
                // Markers are found in any case; the parts come as the target has them.
                EXPECT_EQ(p.tipo, c.esperado.tipo.toLower());
                continue;
            }
            EXPECT_EQ(p.tipo, c.esperado.tipo);
            EXPECT_EQ(p.sucursal, c.esperado.sucursal);
            EXPECT_EQ(p.numero, c.esperado.numero);
            EXPECT_EQ(p.letra, c.esperado.letra);
            EXPECT_EQ(p.cuenta, c.esperado.cuenta);
        }
    }
}

TEST(EnlaceCpteTest, ArticulosAnclasYDestinosSinMarcas) {
    const QString articulo = EnlaceCpte::Articulo("CAB UTP_6");
    EXPECT_EQ(EnlaceCpte::FormaDe("file:///tmp/x/" + articulo, true), Forma::Articulo);
    EXPECT_EQ(EnlaceCpte::LeerArticulo("file:///tmp/x/" + articulo), "CAB UTP_6");
    // Only the handlers that look for articles first see one; a link with both is an article.
    const QString ambos = articulo + EnlaceCpte::Documento("FC", "1", "2", "3");
    EXPECT_EQ(EnlaceCpte::FormaDe(ambos, true), Forma::Articulo);
    EXPECT_EQ(EnlaceCpte::FormaDe(ambos, false), Forma::Documento);
    // A document whose part is "ARTICULO" is no article, even for the handlers that look first.
    EXPECT_EQ(EnlaceCpte::FormaDe(EnlaceCpte::Documento("FC", "ARTICULO", "00000001", "A"), true), Forma::Documento);

    EXPECT_EQ(EnlaceCpte::Ancla("_TC_FC"), "<A HREF=\"_TC_FC\">");
    // The page's own address passes; a missing marker leaves the parts from it on empty.
    EXPECT_EQ(EnlaceCpte::FormaDe("file:///tmp/buzon_tc_x/FrmConsCpteVtasDetalle.htm"), Forma::Ninguna);
    const EnlaceCpte::Partes p = EnlaceCpte::Leer("_TC_FC_SUCURSAL_0001_LETRA_A", Forma::Documento);
    EXPECT_EQ(p.tipo, "FC");
    EXPECT_TRUE(p.sucursal.isEmpty() && p.numero.isEmpty() && p.letra.isEmpty());

    // Through QUrl, which folds "%5F" back into "_": a "_" inside a part still reads right.
    const QUrl base = QUrl::fromLocalFile("/tmp/mi carpeta/pagina.htm");
    const QUrl resuelto = base.resolved(QUrl(EnlaceCpte::Documento("F_C", "0 1", "0000_123", "A")));
    const EnlaceCpte::Partes q = EnlaceCpte::Leer(resuelto.toString(), Forma::Documento);
    EXPECT_EQ(q.tipo, "F_C");
    EXPECT_EQ(q.sucursal, "0 1");
    EXPECT_EQ(q.numero, "0000_123");
    EXPECT_EQ(q.letra, "A");
}

}  // namespace
