#include "docpages/DespachoEnlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "docpages/EnlaceCpte.h"

namespace DespachoEnlaces {

const char* const kProgramaArticulos = "articulos";

namespace {

bool enLista(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* t : lista)
        if (tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool esVenta(const QString& t) { return enLista(t, {"FC", "NC", "DBC", "ND", "NCFP", "FP", "TK", "TKFC", "RM", "NP"}); }
bool esCompra(const QString& t) { return enLista(t, {"FCC", "FPC", "NCC", "NDC", "NCCP", "OC", "RMC"}); }
bool esRecibo(const QString& t) { return enLista(t, {"CBFP", "CB", "CBCT", "PG", "OPG", "PGFP"}); }
bool es(const QString& t, const char* tipo) { return t.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0; }

// The link as the page wrote it: a bare name, or the same resolved against the page's folder.
// Anything else is not the page's.
std::optional<QString> enlacePropio(const QString& destino, const QString& rutaPagina) {
    const auto sinSeparadores = [](const QString& s) {
        return !s.isEmpty() && !s.contains(QLatin1Char(':')) && !s.contains(QLatin1Char('/')) &&
               !s.contains(QLatin1Char('\\'));
    };
    if (sinSeparadores(destino)) return destino;
    const QUrl url(destino);
    if (!url.isLocalFile() || rutaPagina.isEmpty()) return std::nullopt;
    const QFileInfo archivo(url.toLocalFile());
    if (QDir::cleanPath(archivo.absolutePath()) != QDir::cleanPath(QFileInfo(rutaPagina).absolutePath()))
        return std::nullopt;
    // The name as written (QUrl folds "%5F" back into "_", which the reader accepts).
    const QString nombre = archivo.fileName();
    if (!sinSeparadores(nombre)) return std::nullopt;
    return nombre;
}

bool esLaPagina(const QString& destino, const QString& rutaPagina) {
    if (rutaPagina.isEmpty()) return false;
    if (destino == rutaPagina) return true;
    const QUrl url(destino);
    return url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == QDir::cleanPath(rutaPagina);
}

PedidoVisor pedido(PedidoVisor::Visor visor, const EnlaceCpte::Partes& p, bool venta, const QString& cuenta = QString(),
                   bool modal = false) {
    PedidoVisor v;
    v.visor = visor;
    v.tipo = p.tipo;
    v.sucursal = p.sucursal;
    v.numero = p.numero;
    v.letra = p.letra;
    v.EsVenta = venta;
    v.cuenta = cuenta;
    v.modal = modal;
    return v;
}

std::optional<PedidoVisor> documento(Manejador m, const EnlaceCpte::Partes& p) {
    const QString& t = p.tipo;
    const bool venta = esVenta(t);
    switch (m) {
        case Manejador::Detalle:
            // A sales voucher (and the quote's work order) opens modal over the detail window.
            if (es(t, "IR")) return pedido(PedidoVisor::Stock, p, true);
            if (venta || es(t, "OT")) return pedido(PedidoVisor::Comprobante, p, true, QString(), true);
            if (esCompra(t)) return pedido(PedidoVisor::Comprobante, p, false);
            if (esRecibo(t)) return pedido(PedidoVisor::Recibo, p, true);
            if (es(t, "NCPE")) return pedido(PedidoVisor::Asiento, p, true);
            return std::nullopt;
        case Manejador::Stock:
            if (venta || esCompra(t)) return pedido(PedidoVisor::Comprobante, p, venta);
            if (esRecibo(t)) return pedido(PedidoVisor::Recibo, p, true);
            if (es(t, "NCPE")) return pedido(PedidoVisor::Asiento, p, true);
            return std::nullopt;
        case Manejador::Asiento:
            if (venta || esCompra(t)) return pedido(PedidoVisor::Comprobante, p, venta);
            // A receipt opens the receipt window, as from the stock window (never an entry window
            // filtered by a yes/no taken for an account).
            if (esRecibo(t)) return pedido(PedidoVisor::Recibo, p, true);
            return std::nullopt;
        case Manejador::Comprobante:
            if (es(t, "IR")) return pedido(PedidoVisor::Stock, p, true);
            if (venta || esCompra(t)) return pedido(PedidoVisor::Comprobante, p, venta, p.cuenta);
            if (esRecibo(t)) return pedido(PedidoVisor::Recibo, p, true);
            if (es(t, "NCPE")) return pedido(PedidoVisor::Asiento, p, true);
            return std::nullopt;
        case Manejador::Recibo:
            if (venta || esCompra(t)) return pedido(PedidoVisor::Comprobante, p, venta);
            if (esRecibo(t)) return pedido(PedidoVisor::Recibo, p, true);
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Despacho Despachar(Manejador m, const QString& destino, const QString& rutaPagina) {
    Despacho d;
    if (esLaPagina(destino, rutaPagina)) {
        d.cancelar = false;
        return d;
    }
    const std::optional<QString> propio = enlacePropio(destino, rutaPagina);
    if (!propio) return d;
    const QString& enlace = *propio;
    // The list pages' state-change and modify links carry a document key too; no window gives
    // them a meaning.
    if (enlace.startsWith(QLatin1String("_CambioEstado_"), Qt::CaseInsensitive) ||
        enlace.startsWith(QLatin1String("_Modificar_"), Qt::CaseInsensitive))
        return d;

    const bool conArticulo = m == Manejador::Asiento || m == Manejador::Recibo;
    const EnlaceCpte::Forma forma = EnlaceCpte::FormaDe(enlace, conArticulo);
    // The voucher and receipt windows cut the letter to its one character (the voucher page
    // writes an account after it); the others take it to the end of the link.
    const EnlaceCpte::Letra letra = (m == Manejador::Comprobante || m == Manejador::Recibo)
                                        ? EnlaceCpte::Letra::UnCaracter
                                        : EnlaceCpte::Letra::HastaElFinal;
    switch (forma) {
        case EnlaceCpte::Forma::Articulo: {
            static const QRegularExpression kCodigo(QStringLiteral("^[A-Za-z0-9._-]{1,25}$"));
            const QString codigo = EnlaceCpte::LeerArticulo(enlace);
            if (kCodigo.match(codigo).hasMatch()) d.articulo = codigo;
            return d;
        }
        case EnlaceCpte::Forma::Documento:
            d.visor = documento(m, EnlaceCpte::Leer(enlace, forma, letra, m == Manejador::Comprobante));
            return d;
        case EnlaceCpte::Forma::Asiento: {
            // The entry window shows no entry links of its own.
            if (m == Manejador::Asiento) return d;
            const EnlaceCpte::Partes p = EnlaceCpte::Leer(enlace, forma, letra, m == Manejador::Comprobante);
            d.visor = pedido(PedidoVisor::Asiento, p, true, p.cuenta);
            return d;
        }
        case EnlaceCpte::Forma::Ninguna:
            // Another name of the page's folder (an anchor, a file): nothing to follow.
            return d;
    }
    return d;
}

}  // namespace DespachoEnlaces
