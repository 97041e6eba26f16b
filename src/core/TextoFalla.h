#pragma once
#include <QString>

class BuzonError;
struct DbError;

// The texts of the failure boxes. Each window's box keeps the form it has always had; this is
// the one place that builds them, from the number and the text of the failure.
enum class FormaFalla {
    Descripcion,       // "<text>"
    Numerada,          // "<number> : <text>", the form of the error lists
    ErrorDetectado,    // "Error detectado: <number> <text>"
    ErrorNumero,       // "Error <number>: <text>"
    ArranqueServidor,  // "SQL Server start failed.  " CR "SQL-DMO error:  <number> <text>"
    EnBaseDeDatos,     // "Error en base de datos <text>"
};

QString TextoFalla(FormaFalla forma, int numero, const QString& descripcion);
// A failure as it was raised: its number and text (a database failure's text begins with the
// engine's number in brackets).
QString TextoFalla(FormaFalla forma, const BuzonError& falla);
// A failed statement: the engine's number and its own text.
QString TextoFalla(FormaFalla forma, const DbError& falla);
