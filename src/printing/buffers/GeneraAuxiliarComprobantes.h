#pragma once
#include <QString>

#include <cstddef>

// How a generation run ended. A run that was refused touched nothing; an accepted one may
// still have lost single rows or values (`fallas`), each logged in DUZUD.LOG.
struct ResultadoGeneracion {
    bool aceptada = true;
    QString motivo;        // why the run was refused, in Spanish
    int comprobantes = 0;  // vouchers walked
    int fallas = 0;        // statements or steps that failed and were left out
};

// Vouchers whose image row may wait: it caps what a long run holds (a voucher's values and its
// image, a couple of KB each). The oldest batches are written once more wait, by when the pool
// has mostly made their images.
inline constexpr std::size_t kImagenesEnCurso = 256;

// Fills the current user's print buffer AUX_MV_CPTE (and each voucher's AUX_MV_CPTEQR row) for
// one voucher, a range of vouchers of one type, or a list of vouchers of V_MV_CPTE, so the
// voucher printing can print them.
//
// Selection, in the first mode that applies: `listaIdComprobantes` (quoted 13-character ids
// "'000100000001A','000100000002A'") of type `tc`; with `listaIDs` blank, the range from
// sucursal+numero+letra / idcomplemento to the "Hasta" voucher (the single voucher when the
// end is blank, every voucher of the type from the complement on when both are blank); `tc`
// "Todo" with `listaIDs` (whole numbers "12, 15"), each voucher with its own type; else the
// ids of `listaIDs` of type `tc`. The vouchers are walked in ID order.
//
// `tc` comes back fitted to width 4 (in "Todo" mode, the type of the first voucher). The
// buffer of the user key is emptied first unless `flag`. `lineasTitulo` rows make each
// section's title block; a non-blank `idtarea` prints that task of a work order alone.
// A complement that is no whole number (range or single voucher) or a list that is not the
// form above is refused before anything is cleared. Every other failure is absorbed: the
// failing statement loses its own row or value, is logged, and the run goes on. No box.
ResultadoGeneracion GeneraAuxiliarComprobantes(QString& tc, const QString& sucursal, const QString& numero,
                                               const QString& letra, const QString& idcomplemento, qint16 lineasTitulo,
                                               const QString& sucursalHasta, const QString& numeroHasta,
                                               const QString& letraHasta, const QString& idcomplementoHasta,
                                               const QString& listaIDs, const QString& listaIdComprobantes,
                                               const QString& idtarea, bool flag);
