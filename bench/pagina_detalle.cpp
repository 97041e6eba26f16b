// The detail page of a sales voucher with 5,000 item lines against reading the same rows
// through the recordset layer, in the same run: what writing the page (text of every value,
// escaping, Windows-1252, the file) costs beyond the read. Each round alternates the two
// sides; the line prints the ratio of the fastest rounds and the median of the rounds' ratios.
// The window's side (the page shown in the browser) is timed once, for scale.
// Run by hand: build/bench/pagina_detalle [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "docpages/GeneradorDetalle.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kLineas = 5000;

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 7);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_pagina"));
    if (!base) return 1;
    DataAccess& principal = *base;
    const QString id = QStringLiteral("000100000001A");
    {
        Transaction guard(principal);
        principal.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, "
                                     "NOMBRE, Fecha, Importe) VALUES ('FC', ?, 0, '0001', '00000001', 'A', 'C1', 'Cliente', "
                                     "'2026-12-01 10:30:00', 1000)"),
                      {id});
        for (int i = 1; i <= kLineas; ++i)
            principal.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                                         "IDUNIDAD, CANTIDAD, IMPORTE_S_IVA, IMPORTE, ALICIVA, TOTAL) VALUES ('FC', ?, 0, ?, ?, "
                                         "'UN', ?, ?, ?, 21, ?)"),
                          {id, QStringLiteral("ART%1").arg(i), QStringLiteral("Artículo número %1 & <cía>").arg(i), i % 7 + 1,
                           i * 1.25, i * 1.5125, i * 1.5125 * (i % 7 + 1)});
        guard.commit();
    }

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("FrmConsCpteVtasDetalle.htm"));
    clsConsCptesVtas escritor;
    GeneradorDetalle generador(principal, [](const ErrorInfo&, int, const QString&) { return 3; }, escritor);
    qint64 checksum = 0;
    std::vector<double> pagina, lectura, cocientes;
    for (int r = 0; r < rondas; ++r) {
        const double p = elapsedMs([&] { generador.Generar(ruta, "FC", "0001", "00000001", "A", true); });
        checksum += generador.CantidadLineas();
        const double l = elapsedMs([&] {
            Recordset rs;
            principal.OpenRecordset(QStringLiteral("SELECT IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,"
                                                   "TOTAL,IMPORTEDTO from V_MV_CPTEInsumos WHERE TC=? and idcomprobante=? and "
                                                   "idcomplemento=? order by V_MV_CPTEInsumos.id"),
                                    rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {QStringLiteral("FC"), id, 0});
            for (; !rs.Eof(); rs.MoveNext())
                for (int c = 0; c < rs.FieldCount(); ++c) checksum += rs.Fields(c).Text().size();
        });
        pagina.push_back(p);
        lectura.push_back(l);
        cocientes.push_back(p / l);
    }
    const double mejorPagina = *std::min_element(pagina.begin(), pagina.end());
    const double mejorLectura = *std::min_element(lectura.begin(), lectura.end());
    std::printf("pagina_detalle: %d lineas, %d rondas\n", kLineas, rondas);
    std::printf("  pagina %.1f ms, lectura %.1f ms: cociente %.2f (mediana %.2f; meta <= 2)\n", mejorPagina, mejorLectura,
                mejorPagina / mejorLectura, median(cocientes));

    QTextBrowser visor;
    QFile archivo(ruta);
    const double mostrar = elapsedMs([&] {
        archivo.open(QIODevice::ReadOnly);
        visor.setHtml(QString::fromLatin1(archivo.readAll()));
    });
    std::printf("  la pagina en el visor: %.1f ms (%lld)\n", mostrar, static_cast<long long>(checksum % 1000));
    return 0;
}
