#pragma once
#include <QString>

// The drill-down links of the document pages: pseudo-addresses made of fixed markers and the
// parts of a voucher key ("_TC_" type "_SUCURSAL_" branch "_NUMERO_" number "_LETRA_" letter,
// "_VER_ASIENTOTC_" for an entry, "_CUENTA_"/"_CABCUENTA_" account, "ARTICULO_" code). Every page
// writes its links here and every link handler reads them here.
//
// Each part is percent-encoded ("_", blanks, quotes and "<" included), so a part can neither
// hold a marker nor cut or leave the quoted HREF; readers decode. Markers are found without
// regard to case, each after the one before it, in the last segment of the target (the
// browser resolves the link against the page's folder, whose path may hold anything). A
// target resolved through QUrl has "%5F" folded back into "_": the parts still read right
// unless one holds a whole marker, so handlers should pass the HREF as written when they can.
namespace EnlaceCpte {

enum class Forma { Ninguna, Documento, Asiento, Articulo };
// The letter of a document or entry link: to the end of the target (every handler but the
// voucher window's) or its one character (the voucher window's, which reads an account after).
enum class Letra { HastaElFinal, UnCaracter };

// "_TC_" + parts; with `cuenta`, followed by "_CUENTA_" and the account.
QString Documento(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra);
QString DocumentoConCuenta(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                           const QString& cuenta);
// "_VER_ASIENTOTC_" + parts; with `cuenta`, followed by "_CABCUENTA_" and the account.
QString Asiento(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra);
QString AsientoConCuenta(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                         const QString& cuenta);
// "ARTICULO_" + the article code.
QString Articulo(const QString& codigo);
// A document link built from a 13-character voucher id: characters 1 to 4, 5 to 12 and 13
// (a shorter id gives short or empty parts).
QString DocumentoDeId(const QString& tipo, const QString& idComprobante);

// The start of an anchor: "<A HREF=\"" + link + "\">" (the pages never close their anchors).
QString Ancla(const QString& enlace);

// What a handler finds in a target: the form of the marker the link begins with (the first one
// found), so a part can never be taken for a marker; an article link only when the handler
// asks for it first (`articuloPrimero`, the entry and receipt windows).
Forma FormaDe(const QString& destino, bool articuloPrimero = false);

struct Partes {
    QString tipo, sucursal, numero, letra;
    QString cuenta;  // after "_CUENTA_" (document) or "_CABCUENTA_" (entry), when asked
};
// The parts of a document or entry link. A missing marker leaves its part (and those after
// it) empty instead of failing.
Partes Leer(const QString& destino, Forma forma, Letra letra = Letra::HastaElFinal, bool conCuenta = false);
// The article code after "ARTICULO_", decoded.
QString LeerArticulo(const QString& destino);

// The text of a part as written into a link, and back.
QString Codificar(const QString& parte);
QString Decodificar(const QString& parte);

}  // namespace EnlaceCpte
