#include "mailbox/ingreso/NombresAdjuntos.h"

#include "mailin/UniqueNames.h"

namespace NombresAdjuntos {

namespace {

// What the file systems allow in one name, in UTF-8 bytes.
constexpr qsizetype kBytesNombre = 255;
// The longest " (n)" a number can need.
constexpr qsizetype kBytesNumero = 13;

bool parCompleto(const QString& s, qsizetype i) {
    return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
}

// `texto` cut to its first `largo` characters, never between the halves of a pair; when cut,
// without the blanks and dots left at its end (a name ending so is refused on Windows, and the
// saving would trim it to another name).
QString primeros(const QString& texto, qsizetype largo) {
    qsizetype fin = 0;
    for (qsizetype n = 0; n < largo && fin < texto.size(); ++n) fin += parCompleto(texto, fin) ? 2 : 1;
    if (fin == texto.size()) return texto;
    while (fin > 1 && (texto.at(fin - 1) == u'.' || texto.at(fin - 1).isSpace())) --fin;
    return texto.left(fin);
}

qsizetype bytes(const QString& texto) { return texto.toUtf8().size(); }

}  // namespace

QString cortado(const QString& nombre) {
    const QString base = primeros(nombre, kLargo);
    if (base == nombre) return nombre;
    const qsizetype punto = nombre.lastIndexOf(u'.');
    const QString extension = punto > 0 ? nombre.mid(punto) : QString();
    return bytes(base) + kBytesNumero + bytes(extension) <= kBytesNombre ? base + extension : base;
}

QString numerado(const QString& cortado, int n) {
    const qsizetype punto = cortado.lastIndexOf(u'.');
    const qsizetype finBase = punto > 0 ? punto : cortado.size();
    const QString numero = QStringLiteral(" (%1)").arg(n);
    return primeros(cortado.left(finBase), kLargo - numero.size()) + numero + cortado.mid(finBase);
}

QStringList nombrar(const QStringList& nombres) {
    QStringList cortados;
    cortados.reserve(nombres.size());
    for (const QString& nombre : nombres) cortados << cortado(nombre);
    return uniqueNames(cortados, numerado);
}

}  // namespace NombresAdjuntos
