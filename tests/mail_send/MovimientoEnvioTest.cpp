// The record of a send in the message table: the row holds the message as the window held it,
// any text stored as it is, and the operator's answer to a failing step decides what is saved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

#include "dialogs/Dialogs.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/MovimientoEnvio.h"

namespace {

class MovimientoEnvioTest : public SesionDatabaseTest {
protected:
    static inline const QDateTime kAhora{QDate(2024, 3, 5), QTime(10, 20, 30)};

    void SetUp() override {
        SesionDatabaseTest::SetUp();
        sesion.UsuarioLogeado = QStringLiteral("ana");
        Clock::setFixed(kAhora);
    }
    // Apostrophes everywhere: the row is added through the recordset, never through SQL text.
    static DatosEnvio datos() {
        DatosEnvio d;
        d.de = QStringLiteral("ventas@taller.com.ar");
        d.para = QStringLiteral("o'brien@example.com; ana@example.com");
        d.asunto = QStringLiteral("Presupuesto de D'Angelo");
        d.mensaje = QStringLiteral("<p>L'offre</p>");
        d.adjunto = QStringLiteral("/tmp/it's.pdf");
        d.tc = QStringLiteral("FC");
        d.idComprobante = QStringLiteral("0001000000451");
        d.cuenta = QStringLiteral("C001");
        d.cuentaEmail = QStringLiteral("ventas@taller.com.ar");
        return d;
    }
    QVariant fila(const QString& columna) {
        return scalar("SELECT " + columna + " FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1");
    }
    int filas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(); }
};

TEST_F(MovimientoEnvioTest, LaFilaGuardaElMensajeComoEraYUnTextoDeFallaCortadoASuColumna) {
    MovimientoEnvio::Grabar(datos(), false, QString(), QString());
    ASSERT_EQ(filas(), 1);
    const DatosEnvio d = datos();
    EXPECT_EQ(fila("De").toString(), d.de);
    EXPECT_EQ(fila("Para").toString(), d.para);
    EXPECT_EQ(fila("Asunto").toString(), d.asunto);
    EXPECT_EQ(fila("Mensaje").toString(), d.mensaje);
    EXPECT_EQ(fila("Adjunto").toString(), d.adjunto);
    EXPECT_EQ(fila("TC").toString() + fila("IdComprobante").toString() + fila("Cuenta").toString(),
              "FC0001000000451C001");
    EXPECT_EQ(fila("CuentaEmail").toString(), d.cuentaEmail);
    EXPECT_EQ(fila("Usuario").toString(), "ana");
    EXPECT_EQ(fila("FechaHora").toDateTime(), kAhora) << "the server's clock, not the workstation's";
    EXPECT_EQ(fila("Tipo").toString(), "E");
    EXPECT_EQ(fila("Status").toString(), "OK");
    EXPECT_EQ(fila("CodigoActivador").toString(), "");
    // A key of its own ("E", the server's date and time, then its year, minute and second), so
    // the history finds its folder; nothing a reader would take for a read or answered message.
    EXPECT_EQ(fila("UIDL").toString(), "E2024030510203020242030");
    EXPECT_TRUE(fila("Leido").isNull());
    EXPECT_TRUE(fila("ContestadoPor").isNull());

    const QString largo = QStringLiteral("No se pudo enviar: ") + QString(400, u'x');
    MovimientoEnvio::Grabar(datos(), true, largo, QString());
    ASSERT_EQ(filas(), 2);
    EXPECT_EQ(fila("Status").toString(), largo.left(255));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(MovimientoEnvioTest, IgnorarGuardaLaFilaSinLaColumnaQueFallaYAbortarNoGuardaNada) {
    // A database whose table lacks a column the program sets.
    seed("ALTER TABLE V_MA_EMAILMOV DROP COLUMN Adjunto");

    answers.answer(Dialogs::Ignore);
    MovimientoEnvio::Grabar(datos(), false, QString(), QString());
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("Adjunto")) << answers.last().text.toStdString();
    EXPECT_EQ(answers.last().style & 7, Dialogs::AbortRetryIgnore);
    ASSERT_EQ(filas(), 1);
    EXPECT_EQ(fila("Para").toString(), datos().para);
    EXPECT_EQ(fila("Tipo").toString(), "E") << "the columns after the failing one are set too";

    answers.answer(Dialogs::Abort);
    MovimientoEnvio::Grabar(datos(), false, QString(), QString());
    EXPECT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(filas(), 1) << "a row given up on is not saved";
}

TEST_F(MovimientoEnvioTest, LaMarcaDeRespondidoNecesitaUnaClaveYTomaCualquierTexto) {
    seed(
        "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status) VALUES ('', 'R', 'TXT'), ('U''1', 'R', 'TXT'), ('U2', 'R', "
        "'TXT')");
    MovimientoEnvio::MarcarContestado(QStringLiteral("ana"), QStringLiteral(" "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Status = 'HTML'")).toInt(), 0);
    MovimientoEnvio::MarcarContestado(QStringLiteral(" o'neil "), QStringLiteral("U'1"));
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT GROUP_CONCAT(UIDL || '=' || ContestadoPor) FROM V_MA_EMAILMOV WHERE Status = 'HTML'"))
                  .toString(),
              "U'1=o'neil");
}

// The row keeps the pictures that went out in its own folder, the body naming them there: names
// that differ only in case, or that are as long as a name may be, or beyond ASCII, each get a
// file of their own that fits the file system; a picture that cannot be kept is told, and leaves
// neither a row nor a file behind.
TEST_F(MovimientoEnvioTest, LasImagenesEnviadasQuedanEnLaCarpetaDeLaFilaConNombresQueCabenYNoChocan) {
    QTemporaryDir raiz;
    QTemporaryDir origen;
    ASSERT_TRUE(raiz.isValid() && origen.isValid());
    const QString largo = QString(250, u'a') + QStringLiteral(".png");  // 254 bytes
    const QStringList nombres = {largo.toUpper().replace(QStringLiteral(".PNG"), QStringLiteral(".png")), largo,
                                 QStringLiteral("\u00f1.png")};
    QList<InlineImage> imagenes;
    QString cuerpo;
    for (int i = 0; i < nombres.size(); ++i) {
        QFile f(origen.filePath(nombres[i]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("imagen ") + QByteArray::number(i));
        f.close();
        std::optional<InlineImage> imagen = CuerpoEnvio::ImagenEnLinea(QUrl::fromLocalFile(f.fileName()).toString(), i);
        ASSERT_TRUE(imagen);
        imagen->mimeType = QStringLiteral("image/png");
        imagenes << *imagen;
        cuerpo += QStringLiteral("<img src=\"cid:%1\">").arg(imagen->contentId);
    }
    DatosEnvio d = datos();
    d.mensaje = cuerpo;
    d.imagenes = imagenes;
    d.dirAdjuntos = raiz.path();
    ASSERT_TRUE(MovimientoEnvio::Grabar(d, false, QString(), QString()));
    const QString carpeta = raiz.filePath(fila("UIDL").toString());
    const QStringList guardados = QDir(carpeta).entryList(QDir::Files);
    ASSERT_EQ(guardados.size(), 3) << guardados.join(u' ').toStdString();
    QSet<QString> sinMayusculas;
    const QStringList fuentes = CuerpoEnvio::FuentesDeImagenes(fila("Mensaje").toString());
    ASSERT_EQ(fuentes.size(), 3);
    for (int i = 0; i < fuentes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(fuentes[i].toUtf8().size(), 255);
        sinMayusculas << fuentes[i].toLower();
        QFile f(carpeta + QLatin1Char('/') + fuentes[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fuentes[i].toStdString();
        EXPECT_EQ(f.readAll(), QByteArray("imagen ") + QByteArray::number(i));
    }
    EXPECT_EQ(sinMayusculas.size(), 3) << "no two names alike where case is ignored";
    EXPECT_TRUE(answers.shown().empty());

    // The last picture is gone by the time the row is written: told, and nothing stays.
    QFile::remove(imagenes.last().path);
    const int antes = filas();
    answers.answer(Dialogs::Abort);
    EXPECT_FALSE(MovimientoEnvio::Grabar(d, false, QString(), QString()));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains(imagenes.last().path)) << answers.last().text.toStdString();
    EXPECT_EQ(filas(), antes);
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
        << "no folder that no row names";
}

}  // namespace
