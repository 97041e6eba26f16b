#pragma once
#include <QString>

// The box the composition window shows for a failed send, chosen by the error's number: the
// mail component's numbers the suite knows have texts of their own, any other shows its
// description.
struct CajaErrorEnvio {
    QString texto;
    QString titulo;

    static CajaErrorEnvio para(int numero, const QString& descripcion);
};
