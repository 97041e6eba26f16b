// The page of a stock document with 5,000 lines against reading the same rows through the
// recordset layer, in the same run: what writing the page (text of every value, escaping,
// Windows-1252, the file) costs beyond the read. Each round alternates the two sides; the line
// prints the ratio of the fastest rounds and the median of the rounds' ratios.
// Run by hand: build/bench/pagina_stock [rounds]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "viewers/GeneradorStock.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kLineas = 5000;

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 7);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_stock"));
    if (!base) return 1;
    DataAccess& principal = *base;
    const QString id = QStringLiteral("000100000001X");
    {
        Transaction guard(principal);
        for (int i = 1; i <= kLineas; ++i)
            principal.Run(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, FECHA, IDDEPOSITO, "
                                         "UNEGOCIO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, COSTO, PRECIOVENTA, TC_ORIGEN, "
                                         "IDCOMPROBANTE_ORIGEN) VALUES ('IR', ?, 0, ?, '2026-11-28 16:00:00', '   1', '   1', ?, ?, "
                                         "'UN', ?, ?, ?, 'FCC', '000500000123A')"),
                          {id, i, QStringLiteral("ART%1").arg(i), QStringLiteral("Artículo número %1 & <cía>").arg(i), i % 7 + 1,
                           i * 1.25, i * 1.5125});
        guard.commit();
    }

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("FrmRiveravOruduvavareTCSTOCK.htm"));
    clsVavoVuzu_HTM escritor;
    GeneradorStock generador(principal, [](const ErrorInfo&, int, const QString&) { return 3; }, escritor);
    qint64 checksum = 0;
    std::vector<double> pagina, lectura, cocientes;
    for (int r = 0; r < rondas; ++r) {
        const double p = elapsedMs([&] { generador.Generar(ruta, "IR", "0001", "00000001", "X", false); });
        checksum += generador.CantidadLineas();
        const double l = elapsedMs([&] {
            Recordset rs;
            principal.OpenRecordset(QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,COSTO,PRECIOVENTA, ANULADO from "
                                                   "V_MV_STOCK WHERE TC=? and idcomprobante=?"),
                                    rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {QStringLiteral("IR"), id});
            for (; !rs.Eof(); rs.MoveNext())
                for (int c = 0; c < rs.FieldCount(); ++c) checksum += rs.Fields(c).Text().size();
        });
        pagina.push_back(p);
        lectura.push_back(l);
        cocientes.push_back(p / l);
    }
    const double mejorPagina = *std::min_element(pagina.begin(), pagina.end());
    const double mejorLectura = *std::min_element(lectura.begin(), lectura.end());
    std::printf("pagina_stock: %d lineas, %d rondas (%lld)\n", kLineas, rondas, static_cast<long long>(checksum % 1000));
    std::printf("  pagina %.1f ms, lectura %.1f ms: cociente %.2f (mediana %.2f; meta <= 2)\n", mejorPagina, mejorLectura,
                mejorPagina / mejorLectura, median(cocientes));
    return 0;
}
