#pragma once
#include <QString>

#include "errors/ErrorInfo.h"

// Every error of the reports is a BuzonError whose source is "Reportes".
[[noreturn]] inline void fallaReporte(const QString& que, int numero = ErrorNumbers::Generic) {
    throw BuzonError(numero, que, QStringLiteral("Reportes"));
}
