/*
 * Checks the pieces of the FTP client that need no server. EntradaMlsd::leer turns one line of an
 * MLSD listing into an entry or refuses it, cDirList holds entries found by name or position, and
 * cFTP::MuestraMB writes the progress text in megabytes.
 */
#include <gtest/gtest.h>

#include "errors/ErrorInfo.h"
#include "ftp/EntradaMlsd.h"
#include "ftp/cDirList.h"
#include "ftp/cFTP.h"

TEST(EntradaMlsd, LeeLosDatosYRechazaNombresQueNoSonSimples) {
    // The facts end at the first space, so the later space stays in the name while the CR LF is
    // dropped. perm=r grants reading alone, which makes the entry read-only, and modify is in UTC.
    const auto archivo = EntradaMlsd::leer("type=file;size=1234;modify=20240102030405;perm=r; informe 1.txt\r\n");
    ASSERT_TRUE(archivo);
    EXPECT_EQ(archivo->nombre, QStringLiteral("informe 1.txt"));
    EXPECT_FALSE(archivo->directorio);
    EXPECT_TRUE(archivo->soloLectura);
    EXPECT_EQ(archivo->tamano, 1234);
    EXPECT_EQ(archivo->modificado.toUTC(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));

    // Fact names match in either case. The letters c, m and p allow changes inside the directory,
    // so it is not read-only.
    const auto carpeta = EntradaMlsd::leer("Type=dir;Perm=elcmp;Modify=20240102030405; sub");
    ASSERT_TRUE(carpeta);
    EXPECT_TRUE(carpeta->directorio);
    EXPECT_FALSE(carpeta->soloLectura);

    // A name is cut at its first NUL.
    const auto nul = EntradaMlsd::leer(QByteArray("type=file;size=1; ab\0cd", 23));
    // The explicit length of 23 carries the NUL and the "cd" after it into the array; built from
    // the pointer alone it would end at "ab" and prove nothing.
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->nombre, QStringLiteral("ab"));

    // Refused are names with a slash or backslash, the dot names, the entries for the current and
    // parent directory, and a line with no facts.
    for (const char* hostil : {"type=file;size=1; ../x", "type=file;size=1; a/b", "type=file;size=1; ..\\x",
                               "type=file;size=1; ..", "type=cdir; .", "type=pdir; /home", "sinhechos"})
        EXPECT_FALSE(EntradaMlsd::leer(hostil)) << hostil;
}

TEST(cDirList, BuscaPorNombreSinDistinguirMayusculasOPorPosicionYRechazaDuplicados) {
    cDirList lista;
    lista.Add(cDirItem::kDirectory | cDirItem::kReadOnly, {}, {}, {}, 0, QStringLiteral("Sub"));
    lista.Add(cDirItem::kNormal, {}, {}, {}, 7, QStringLiteral("a.txt"));
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_TRUE(lista.Item(QStringLiteral("SUB")).Directory);
    EXPECT_TRUE(lista.Item(QStringLiteral("sub")).ReadOnly);
    EXPECT_FALSE(lista.Item(QStringLiteral("A.TXT")).Directory);
    // Positions start at 1, so with two entries both 0 and 3 are out of range and throw.
    EXPECT_EQ(lista.Item(2).FileSize, 7);
    EXPECT_THROW(lista.Add(0, {}, {}, {}, 0, QStringLiteral("A.txt")), BuzonError);
    EXPECT_THROW(lista.Item(QStringLiteral("nada")), BuzonError);
    EXPECT_THROW(lista.Item(3), BuzonError);
    EXPECT_THROW(lista.Item(0), BuzonError);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

TEST(cFTP, MuestraMBEscribeMegabytesEnLaConfiguracionRegionalDelPrograma) {
    EXPECT_EQ(cFTP::MuestraMB(512 * 1024, 3 * 1024 * 1024 / 2), QStringLiteral(",50 de 1,50 MB"));
    EXPECT_EQ(cFTP::MuestraMB(0, 0), QStringLiteral(",00 de ,00 MB"));
    // 20480 MB is 21474836480 bytes, beyond 32 bits, hence the qint64 before the product.
    EXPECT_EQ(cFTP::MuestraMB(qint64(20480) * 1024 * 1024, qint64(20480) * 1024 * 1024),
              QStringLiteral("20.480,00 de 20.480,00 MB"));
}
