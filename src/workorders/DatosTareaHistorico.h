#pragma once
#include <QString>

#include "workorders/EncabezadoOT.h"

class DataAccess;

// The statements of the mailbox window's own task save (TareaOTHistorico), without a window:
// the save hands these the window's work-order fields and shows what they refuse.
class DatosTareaHistorico {
public:
    // The account of work order `orden` ("" when there is no such order).
    static QString CuentaDeOrden(DataAccess& cn, const QString& orden);

    // One task line as the window's fields give it.
    struct Linea {
        QString orden;
        QString complemento;
        QString idtarea;      // fitted to 4 characters
        QString descripcion;  // the detail box, as typed
        QString idtecnico;
        QString usuario;
    };
    // Writes a new order's header and numbering (either may be empty) and the line, numbered
    // after the order's last, in one transaction: the line's sequence. A refused statement
    // undoes all and raises the database's error; `lote` then holds the text to log.
    static float GrabarLinea(DataAccess& cn, const SentenciaSql& cabecera, const QString& numeracion,
                             const Linea& linea, QString& lote);

    // Whether task state `estado` finishes its task (type "F" or "T").
    static bool EsFinal(DataAccess& cn, const QString& estado);
};
