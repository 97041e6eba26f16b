// What the program loads to start: libcurl, with the libraries it brings (TLS, Kerberos, LDAP,
// SSH...), waits for the first mail sent or read or file transferred, so a start that does none
// of them never loads it. The mail and FTP tests use it through the same functions.
#include <QProcess>
#include <gtest/gtest.h>

TEST(ArranqueProgramaTest, ElProgramaArrancaSinCargarLibcurl) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));  // the loader names each library it loads
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray cargadas = p.readAllStandardError();
    ASSERT_TRUE(cargadas.contains("libQt6Widgets")) << "el cargador no nombró las bibliotecas";
    EXPECT_FALSE(cargadas.contains("libcurl"));
}
