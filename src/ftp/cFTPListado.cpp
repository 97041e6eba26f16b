#include <QRegularExpression>

#include "errors/ErrorInfo.h"
#include "ftp/EntradaMlsd.h"
#include "ftp/PedidoFtp.h"
#include "ftp/cFTP.h"

// Listings come from MLSD: sizes, times and types in one fixed form, where LIST gives whatever
// layout the server likes. The pattern is matched here, as Windows matched it: "*.*" is
// everything, and case does not count.
bool cFTP::listar(const QString& sFilter, const QString& etiqueta, cDirList& destino, int& codigo) {
    const qsizetype barra = sFilter.lastIndexOf(u'/');
    const QString carpeta = barra < 0 ? QStringLiteral(".") : (barra == 0 ? QStringLiteral("/") : sFilter.left(barra));
    const QString patron = sFilter.mid(barra + 1).trimmed();
    const auto ruta = rutaAbsoluta(carpeta);
    if (!ruta || (patron.size() && !EntradaMlsd::esNombreSimple(patron))) {
        codigo = -2;
        return false;
    }
    const bool todo = patron.isEmpty() || patron == QStringLiteral("*") || patron == QStringLiteral("*.*");
    const QRegularExpression expresion(todo ? QString() : QRegularExpression::wildcardToRegularExpression(patron),
                                       QRegularExpression::CaseInsensitiveOption);
    Pedido pedido;
    pedido.url = url(*ruta, true);
    pedido.sinCuerpo = false;
    pedido.comandoListado = "MLSD";
    QByteArray datos;
    pedido.destino = [&datos](const char* p, qint64 n) {
        datos.append(p, n);
        return true;
    };
    const bool ok = ejecutar(pedido, codigo);
    // A listing cut short keeps its whole lines; the last, maybe partial, one is dropped.
    if (!ok) datos.truncate(datos.lastIndexOf('\n') + 1);
    for (const QByteArray& linea : datos.split('\n')) {
        const auto e = EntradaMlsd::leer(linea);
        if (!e || (!todo && !expresion.match(e->nombre).hasMatch())) continue;
        // Two names differing only in case (a case-sensitive server): the first one stays.
        if (destino.Contains(e->nombre)) continue;
        quint32 atributos = e->directorio ? cDirItem::kDirectory : cDirItem::kNormal;
        if (e->soloLectura) atributos |= cDirItem::kReadOnly;
        destino.Add(atributos, e->creado, QDateTime(), e->modificado, e->tamano, e->nombre);
    }
    if (!ok) reportarPedido(pedido, codigo, destino.Count() ? QStringLiteral("InternetFindNextFile") : etiqueta);
    return ok;
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter) {
    listado_.reset();
    if (!exigirConexion(QStringLiteral("FtpFindFirstFile"))) return nullptr;
    auto lista = std::make_unique<cDirList>();
    int codigo = 0;
    const bool ok = listar(sFilter, QStringLiteral("FtpFindFirstFile"), *lista, codigo);
    if (codigo == -2) ReportarError(codigo, QStringLiteral("FtpFindFirstFile"), QString());
    if (lista->Count() == 0) return nullptr;  // nothing matches: no failure, and no listing
    listado_ = std::move(lista);
    return ok ? listado_.get() : nullptr;
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
    if (!exigirConexion(QStringLiteral("FtpFindFirstFile"))) return -2;
    cDirList lista;
    int codigo = 0;
    if (!listar(sFile, QStringLiteral("FtpFindFirstFile"), lista, codigo)) {
        if (codigo == -2) ReportarError(codigo, QStringLiteral("FtpFindFirstFile"), QString());
        return -2;
    }
    return lista.Count() ? lista.Item(1).FileSize : -1;
}
