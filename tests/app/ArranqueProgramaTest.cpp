// What the program needs to start: libcurl, GMime and libxlsxwriter are linked as its other
// libraries are, so they stand among the binary's own dependencies (where packaging tools look)
// and the loader brings them in before main(), not the first send, read or export.
#include <QProcess>
#include <gtest/gtest.h>

TEST(ArranqueProgramaTest, ElProgramaArrancaConLibcurlGMimeYLibxlsxwriterEntreSusDependencias) {
    const QString programa = QStringLiteral(BUZON_BIN_DIR "/buzon");
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));  // the loader names each library it loads
    p.setProcessEnvironment(entorno);
    p.start(programa, {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray cargadas = p.readAllStandardError();
    ASSERT_TRUE(cargadas.contains("libQt6Widgets")) << "el cargador no nombró las bibliotecas";
    // The loader's line for a library the program itself declares:
    // "file=libcurl.so.4 [0];  needed by /…/buzon [0]".
    const QByteArray delPrograma = "needed by " + programa.toUtf8() + " [";
    for (const char* biblioteca : {"libcurl", "libgmime", "libxlsxwriter"}) {
        bool necesitada = false;
        for (const QByteArray& linea : cargadas.split('\n'))
            necesitada |= linea.contains(QByteArray("file=") + biblioteca) && linea.contains(delPrograma);
        EXPECT_TRUE(necesitada) << biblioteca;
    }
}
