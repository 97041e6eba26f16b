/*
 * Writes and reads the file of lookup definitions, a sequence of fixed-width records of 1200 bytes
 * plus a line end. The test creates the default file, checks its raw bytes, and reads a record
 * back by number. It then damages the end of the file and appends, to show that the new record
 * still lands on a record boundary.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "lookup/DefinicionesConsulta.h"

namespace {

TEST(DefinicionesConsulta, ElArchivoPorDefectoTieneOnceRegistrosFijos) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("consultas.kvr");
    CrearConsultasPorDefecto(ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Eleven records of 1202 bytes.
    ASSERT_EQ(bytes.size(), 13222);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(bytes.mid(i * 1202 + 1200, 2), QByteArray("\r\n")) << i;
    EXPECT_EQ(bytes.left(9), QByteArray("ARTICULOS"));
    // The second field starts at byte 100 and is padded with blanks up to 200: 14 characters and
    // 86 spaces.
    EXPECT_EQ(bytes.mid(100, 14), QByteArray("V_MA_ARTICULOS"));
    EXPECT_EQ(bytes.mid(114, 86), QByteArray(86, ' '));

    DefinicionConsulta d;
    // Records are numbered from 1, so number 4 starts at byte 3 * 1202 = 3606.
    ASSERT_TRUE(DefinicionesConsulta::leer(ruta, 4, d));
    EXPECT_EQ(d.Titulo, "CONTACTOS");
    EXPECT_EQ(d.NombreTabla, "MA_CONTACTOS");
    EXPECT_EQ(d.Campos, "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|");
    EXPECT_TRUE(d.Filtro.isEmpty());
    EXPECT_FALSE(DefinicionesConsulta::leer(ruta, 12, d));

    // A torn last record is overwritten by the next append; text goes out as Windows-1252.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Six stray bytes leave the file at 13228; the append must start again at 13222.
    f.write("basura");
    f.close();
    ASSERT_TRUE(DefinicionesConsulta::agregar(ruta, {"AÑO", "V_TA_AÑOS", "|Año|", ""}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray despues = f.readAll();
    EXPECT_EQ(despues.size(), 12 * 1202);
    // The letter Ñ takes the single byte D1 here, where UTF-8 would take two and shift the fields
    // after it.
    EXPECT_EQ(despues.mid(11 * 1202, 3), QByteArray("A\xD1O"));
    ASSERT_TRUE(DefinicionesConsulta::leer(ruta, 12, d));
    EXPECT_EQ(d.NombreTabla, QString::fromUtf8("V_TA_AÑOS"));
}

}  // namespace
