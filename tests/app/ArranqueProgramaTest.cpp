// What the program loads to start: libcurl, with the libraries it brings (TLS, Kerberos, LDAP,
// SSH...), waits for the first mail sent or read or file transferred, GMime (with GIO and GPGME)
// for the first message read or written, and libxlsxwriter (with its zip writer and libcrypto)
// for the first export, so a start that does none of them never loads them. The mail, FTP and
// export tests use them through the same functions.
#include <QProcess>
#include <gtest/gtest.h>

TEST(ArranqueProgramaTest, ElProgramaArrancaSinCargarLibcurlGMimeNiLibxlsxwriter) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));  // the loader names each library it loads
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(BUZON_BIN_DIR "/buzon"), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray cargadas = p.readAllStandardError();
    ASSERT_TRUE(cargadas.contains("libQt6Widgets")) << "el cargador no nombró las bibliotecas";
    for (const char* diferida : {"libcurl", "libgmime", "libxlsxwriter"})
        EXPECT_FALSE(cargadas.contains(diferida)) << diferida;
}
