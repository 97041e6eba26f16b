// The mailbox's older reception and page routines, kept callable.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/EstadoCorreo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/RecepcionAnterior.h"
#include "mailbox/lista/HistorialEnvios.h"
#include "workstation/Clock.h"

namespace {

using namespace RecepcionAnterior;

TEST(RecepcionAnterior, FechaCorrectaLeeLasCabecerasDeFecha) {
    struct Caso {
        const char* fecha;
        const char* esperado;
    };
    // The offset is dropped, not applied: 10:20:30 -0300 stays 10:20:30. A one-digit day gains its
    // zero, and a header without a weekday yields just the separators.
    const Caso casos[] = {
        {"Mon, 05 Apr 2024 10:20:30 -0300", "05/04/2024 10:20:30"},
        {"  Mon, 05 Apr 2024 10:20:30 -0300 (ART)", "05/04/2024 10:20:30"},
        {"Mon, 5 Apr 2024 10:20:30 -0300", "05/04/2024 10:20:30"},
        {"Tue, 14 May 2024 08:01:02 +0000", "14/May/2024 08:01:02"},  // only April becomes a number
        {"5 Apr 2024", "// "},
    };
    for (const Caso& c : casos) EXPECT_EQ(FechaCorrecta(QString::fromUtf8(c.fecha)), QString::fromUtf8(c.esperado)) << c.fecha;
    // A null header takes the current time, so the clock must be fixed before that call. The
    // setting is static and would outlive the test, hence the null time passed afterwards.
    Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 4, 5)));
    EXPECT_EQ(FechaCorrecta(QString()), "10/06/2024 15:04:05");
    Clock::setFixed(QDateTime());
}

TEST(RecepcionAnterior, LosValoresDeUnaLineaDelServidor) {
    EXPECT_EQ(ValorPenultimo(QStringLiteral("+OK 3 1200")), 3);
    EXPECT_EQ(ValorUltimo(QStringLiteral("+OK 3 1200")), 1200);
    EXPECT_EQ(ValorUltimo(QStringLiteral("+OK 3 2.5")), 2) << "halves to even";
    EXPECT_EQ(ValorUltimo(QStringLiteral("+OK 3 x")), 0);
    // A line of one word has no value before the last, and that throws, whereas a last value that
    // is no number counts as 0.
    EXPECT_THROW(ValorPenultimo(QStringLiteral("+OK")), BuzonError);
    // The result comes back through the reference. Both calls start from false, so nothing here
    // shows whether 0 would clear a flag already true.
    bool distinto = false;
    CompararEstado(0, distinto);
    EXPECT_FALSE(distinto);
    CompararEstado(7, distinto);
    EXPECT_TRUE(distinto);
}

TEST(RecepcionAnterior, LaCabeceraYLaPaginaDeInicio) {
    // The header carries the day in a comment, as 10-06-2024, so the clock is fixed before it is
    // built.
    Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
    const QString h = getCabeceraHTML(QStringLiteral("T"), false);
    // Compared whole, doubled quotes and loose semicolons included: any tidying of the markup
    // fails here.
    EXPECT_EQ(h, "<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"eMail\"\" > "
                 "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > "
                 "<!-- Generado por Rizazer ez Uvurovizire - 10-06-2024--><TITLE> T</TITLE>"
                 "<LINK REL ='stylesheet' TYPE='text/css' HREF='Style_VavoVUZU.css' TITLE='Style'></HEAD><BODY>");
    EXPECT_FALSE(getCabeceraHTML(QStringLiteral("T"), true).endsWith("<BODY>"));
    Clock::setFixed(QDateTime());

    QTemporaryDir dir;
    ScopedEnvironment env;
    env.set("BUZON_DATOS", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("imagenes"));
    // An empty file is enough, since the page is checked for the image's path and not for its
    // content.
    QFile(dir.filePath(QStringLiteral("imagenes/ENCO.JPG"))).open(QIODevice::WriteOnly);
    const QString pagina = dir.filePath(QStringLiteral("inicio.htm"));
    writeHTMLInicio(pagina, QStringLiteral("gc"));
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("<TITLE> ANALISIS DE STOCK</TITLE>"));
    EXPECT_TRUE(texto.contains("<table border=0 width=100% id=table1>"));
    EXPECT_TRUE(texto.contains("<P><img border=0 src=file:///" + dir.filePath(QStringLiteral("imagenes/ENCO.JPG")) +
                               " align=right></p>"))
        << "gc is GC";
    EXPECT_TRUE(texto.endsWith("</BODY>\n</HTML>\n"));
}

class RecepcionAnteriorDatos : public SesionDatabaseTest {};

TEST_F(RecepcionAnteriorDatos, LaClaveElRegistroYLaCuentaDelRemitente) {
    FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
    // The state is a single shared instance, so what an earlier test left in it must go before the
    // folder is set.
    e.reiniciar();
    QTemporaryDir dir;
    // The folder needs its final slash: file names are appended to it directly, as the path built
    // further down shows.
    e.CarpetaMails = dir.path() + QLatin1Char('/');
    EXPECT_EQ(GenerarUIDL(4), dir.path() + "/5.eml") << "an empty table: 1 + n";
    EXPECT_EQ(EstadoCorreo::instance().UIDLActual, "5");
    EXPECT_TRUE(e.Guardar);

    // Nothing is written to an empty table.
    RegistrarMensaje(QStringLiteral("X"), QStringLiteral("a@b.c"), QString(), QString(), QDateTime(), QString(),
                     QString(), QStringLiteral("R"), QString(), QString());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV").toInt(), 0);
    EXPECT_FALSE(HayMensajes(sesion.ConexionPrincipal()));
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo) VALUES ('a', 'E')");
    EXPECT_TRUE(HayMensajes(sesion.ConexionPrincipal()));
    e.CfgUsuario = QStringLiteral("ventas@taller.com.ar");
    // The quote in the UIDL must reach the table as data; the queries below double it only because
    // they spell it inside an SQL literal.
    RegistrarMensaje(QStringLiteral("X'1"), QStringLiteral("a@b.c"), QStringLiteral("p@q.r"), QStringLiteral("Hola"),
                     QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QStringLiteral("A"), QString(), QStringLiteral("R"),
                     QStringLiteral("0001"), QString());
    EXPECT_EQ(scalar("SELECT CuentaEmail FROM V_MA_EMAILMOV WHERE UIDL = 'X''1'").toString(), "ventas@taller.com.ar");
    EXPECT_EQ(scalar("SELECT Usuario FROM V_MA_EMAILMOV WHERE UIDL = 'X''1'").toString(), name);

    const qint64 maximo = scalar("SELECT MAX(ID) FROM V_MA_EMAILMOV").toLongLong();
    // The temporary QFile closes at the end of the statement and leaves an empty file named after
    // the highest ID. With it there, the same argument 4 gives 4.eml instead of 1 + 4 = 5, and
    // Guardar turns false.
    QFile(e.CarpetaMails + QString::number(maximo) + ".eml").open(QIODevice::WriteOnly);
    EXPECT_EQ(GenerarUIDL(4), dir.path() + "/4.eml") << "its file exists: the number itself";
    EXPECT_FALSE(e.Guardar);

    seed("INSERT INTO MA_CONTACTOS (IdContacto, eMAIL, CuentaRel) VALUES ('1', 'o''neil@b.c', '0007')");
    // An address with a quote must be found like any other; an unknown or null one gives an empty
    // account, not an error.
    EXPECT_EQ(VerificaCtaAsociadad(QStringLiteral("o'neil@b.c")), "0007");
    EXPECT_EQ(VerificaCtaAsociadad(QStringLiteral("nadie@b.c")), "");
    EXPECT_EQ(VerificaCtaAsociadad(QString()), "");
}

TEST(HistorialEnvios, LasFechasYLaCuentaVanLigadas) {
    QString error;
    // The filter is given as account, first day, last day, but the SQL puts the dates before the
    // account, so the bound values must follow the order of the question marks. The last day is
    // widened to 23:59:59 to take in all of 31/03, and the account travels as a value, its quote
    // and dashes untouched.
    HistorialEnvios::Consulta q = HistorialEnvios::consulta({QStringLiteral("0001'--"), QString(), QStringLiteral("31/03/2024")}, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(q.sql.endsWith(" WHERE (FechaHora <= ?) AND Cuenta = ? ORDER BY id")) << q.sql.toStdString();
    EXPECT_EQ(q.valores, (QVariantList{QStringLiteral("2024-03-31 23:59:59"), QStringLiteral("0001'--")}));
    q = HistorialEnvios::consulta({}, &error);
    EXPECT_FALSE(q.sql.contains("WHERE"));
    // A date that does not exist yields no SQL at all, and the error quotes it as typed, so a
    // caller can tell this from the unfiltered query above.
    q = HistorialEnvios::consulta({QString(), QStringLiteral("32/13/2024"), QString()}, &error);
    EXPECT_TRUE(q.sql.isEmpty());
    EXPECT_TRUE(error.contains("32/13/2024"));
}

}  // namespace
