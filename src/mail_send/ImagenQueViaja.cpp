#include "mail_send/ImagenQueViaja.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "mail_send/CuerpoEnvio.h"
#include "mail_send/UrlLeida.h"
#include "mailout/ImageType.h"

namespace ImagenQueViaja {

bool enSuLugar(const QString& archivo, const QSet<QString>& insertadas, const QString& carpeta) {
    const QString canonica = QFileInfo(archivo).canonicalFilePath();
    if (canonica.isEmpty() || !QFileInfo(canonica).isFile()) return false;
    if (insertadas.contains(canonica)) return true;
    if (carpeta.trimmed().isEmpty()) return false;
    const QString raiz = QFileInfo(carpeta).canonicalFilePath();
    return !raiz.isEmpty() && canonica.startsWith(QDir(raiz).absolutePath() + QLatin1Char('/'));
}

bool permitida(const QString& archivo, const QSet<QString>& insertadas, const QString& carpeta) {
    // Only pictures: a file named like one but holding anything else stays home.
    return enSuLugar(archivo, insertadas, carpeta) && !ImageType::mimeTypeOfFile(archivo).isEmpty();
}

qsizetype enPagina(const QString& html, const QString& carpeta) {
    qsizetype n = 0;
    const QString raiz = carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
    // A page may name a picture many times, and many names of no file: each name is judged
    // once, and a name with no file costs one look at the folder, not the resolving of two paths.
    QHash<QString, bool> juzgados;
    for (const QString& fuente : CuerpoEnvio::FuentesDeImagenes(html)) {
        const QString leida = CuerpoEnvio::FuenteLeida(fuente);
        if (leida.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            ++n;
            continue;
        }
        static const QRegularExpression consulta(QStringLiteral("[?#]"));
        const QString nombre = UrlLeida::nombreEnCarpeta(leida.section(consulta, 0, 0));
        if (raiz.isEmpty() || nombre.isEmpty()) continue;
        auto visto = juzgados.constFind(nombre);
        if (visto == juzgados.cend()) {
            const QString archivo = raiz + nombre;
            visto = juzgados.insert(nombre, QFileInfo(archivo).isFile() && permitida(archivo, {}, raiz));
        }
        if (*visto) ++n;
    }
    return n;
}

}  // namespace ImagenQueViaja
