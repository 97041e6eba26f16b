// A saved report (the report engine's file type 7, read back to be exported): the reader
// accepts it or refuses it with a BuzonError naming the file, never anything else; an
// accepted one has pages, a size, and every text drawn in a font it carries. Input: the file.
#include "FuzzSupport.h"
#include "errors/ErrorInfo.h"
#include "reports/ArchivosReporte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray texto(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        PedidoGuardado pedido;
        DatosReporte datos;
        const DocumentoReporte doc = LeerReporteGuardadoTexto(texto, QStringLiteral("fuzz"), &pedido, &datos);
        FUZZ_CHECK(!doc.paginas.isEmpty(), QStringLiteral("sin páginas"));
        FUZZ_CHECK(doc.tamano.width() > 0 && doc.tamano.height() > 0, QStringLiteral("sin tamaño"));
        for (const PaginaReporte& p : doc.paginas) {
            for (const ItemPagina& it : p.items) {
                if (it.tipo == ItemPagina::Tipo::Texto || it.tipo == ItemPagina::Tipo::NumeroPagina)
                    FUZZ_CHECK(it.fuente >= 0 && it.fuente < doc.fuentes.size(), QStringLiteral("fuente inexistente"));
            }
        }
        for (const auto& f : datos.filas) FUZZ_CHECK(f.size() <= datos.columnas.size(), QStringLiteral("fila más larga que las columnas"));
        (void)LineasPagina(doc, 0);
    } catch (const BuzonError& e) {
        FUZZ_CHECK(e.info().description.startsWith(QStringLiteral("El archivo fuzz no es un reporte guardado válido")), e.info().description);
    }
    return 0;
}
