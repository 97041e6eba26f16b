#pragma once
#include <QString>

// A yes/no text. Normal mode: true only for TRUE, VERDADERO, -1, 1, SI, S; tolerant mode:
// false only for FALSE, FALSO, 0, NO, N. Compared in capitals and untrimmed (" SI" is no
// "SI"). An empty text becomes "0" (also in the caller's variable), which is false both ways.
bool EsVerdadero(QString& texto, bool tolerante = false);
inline bool EsVerdadero(const QString& texto, bool tolerante = false) {
    QString copia = texto;
    return EsVerdadero(copia, tolerante);
}
