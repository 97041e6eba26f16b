#include <gtest/gtest.h>

#include "core/TextoFalla.h"
#include "dataaccess/DbErrors.h"
#include "errors/ErrorInfo.h"

namespace {

// Every form of the failure boxes, from a failure as raised and from a failed statement: a
// database failure as raised carries the engine's number in its text, a failed statement its
// own number and text (# stands for the number of every database failure as raised).
TEST(TextoFallaTest, CadaFormaDelCuadroConElNumeroYElTextoDeLaFalla) {
    const BuzonError falla(3021, QStringLiteral("No hay fila actual"));
    const DbFailure deBase(DbError{2627, QStringLiteral("Clave duplicada"), QString(), QString()});
    const DbError sentencia{515, QStringLiteral("No admite nulos"), QString(), QString()};
    struct Caso {
        FormaFalla forma;
        QString deFalla, deBase, deSentencia;
    };
    const Caso casos[] = {
        {FormaFalla::Descripcion, "No hay fila actual", "(2627) Clave duplicada", "No admite nulos"},
        {FormaFalla::Numerada, "3021 : No hay fila actual", "# : (2627) Clave duplicada", "515 : No admite nulos"},
        {FormaFalla::ErrorDetectado, "Error detectado: 3021 No hay fila actual",
         "Error detectado: # (2627) Clave duplicada", "Error detectado: 515 No admite nulos"},
        {FormaFalla::ErrorNumero, "Error 3021: No hay fila actual", "Error #: (2627) Clave duplicada",
         "Error 515: No admite nulos"},
        {FormaFalla::ArranqueServidor, "SQL Server start failed.  \rSQL-DMO error:  3021 No hay fila actual",
         "SQL Server start failed.  \rSQL-DMO error:  # (2627) Clave duplicada",
         "SQL Server start failed.  \rSQL-DMO error:  515 No admite nulos"},
        {FormaFalla::EnBaseDeDatos, "Error en base de datos No hay fila actual",
         "Error en base de datos (2627) Clave duplicada", "Error en base de datos No admite nulos"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TextoFalla(c.forma, falla), c.deFalla);
        QString esperado = c.deBase;  // "#": the number every database failure is raised with
        EXPECT_EQ(TextoFalla(c.forma, deBase), esperado.replace("#", QString::number(ErrorNumbers::DatabaseError)));
        EXPECT_EQ(TextoFalla(c.forma, sentencia), c.deSentencia);
    }
}

}  // namespace
