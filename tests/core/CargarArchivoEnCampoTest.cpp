/*
 * Checks that the two loaders, CargarArchivoEnCampo and its block-wise variant, store a file's
 * exact bytes in an IMAGE column. For each size the test writes a patterned file, loads it into a
 * new record between AddNew and Update, and compares the column with the file read again.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CargarArchivoEnCampo.h"
#include "fixtures/TestDatabase.h"

namespace {

class CargarArchivoEnCampoTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        seed("CREATE TABLE T_ADJUNTO (ID INT PRIMARY KEY, DATOS IMAGE)");
    }
    QString writeFile(int size) {
        QByteArray bytes;
        // The step 31 is odd, so the pattern runs through all 256 byte values, zero included,
        // before it repeats: 7, 38, 69 and so on. A loader that stopped at a zero byte or
        // converted text would be caught.
        for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((i * 31 + 7) % 256));
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(size));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QByteArray stored(int id) { return scalar(QStringLiteral("SELECT DATOS FROM T_ADJUNTO WHERE ID = %1").arg(id)).toByteArray(); }
    QTemporaryDir dir;
};

TEST_F(CargarArchivoEnCampoTest, LaColumnaRecibeExactamenteLosBytesDelArchivo) {
    // Sizes around the chunk boundaries, and a missing file.
    const int sizes[] = {2500, 2048, 1, 0, -1};
    int id = 0;
    for (int size : sizes) {
        for (bool chunks : {false, true}) {
            // Five sizes by two loaders give ten rows, each with its own primary key.
            ++id;
            const QString path = size < 0 ? dir.filePath("no-existe.bin") : writeFile(size);
            Recordset rs;
            db.OpenRecordset("SELECT * FROM T_ADJUNTO", rs, Ado::adOpenDynamic, Ado::adLockOptimistic);
            rs.AddNew();
            rs.Fields("ID").setValue(id);
            if (chunks) {
                CargarArchivoEnCampoPorBloques(rs.Fields("DATOS"), path);
            } else {
                CargarArchivoEnCampo(rs.Fields("DATOS"), path);
            }
            rs.Update();
            // Stays empty for sizes 0 and -1: an empty or missing file must leave no bytes. A NULL
            // column would also pass, since it converts to an empty array.
            QByteArray expected;
            if (size > 0) {
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                expected = f.readAll();
            }
            EXPECT_EQ(stored(id), expected) << "size " << size << (chunks ? " in chunks" : " whole");
        }
    }
}

}  // namespace
