// The document mail of both composition windows against the real report engine, the shipped
// definitions, the sample documents and a real SMTP server: what arrives (attachments read
// back with pdftotext, openpyxl and our RTF reader), which boxes are shown, what is left.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include "app/EjemplosDocumentos.h"
#include "composer/FrmEnviarAlternativo.h"
#include "core/Registro.h"
#include "dataaccess/Transaction.h"
#include "fields/TextBoxArray.h"
#include "mail_send/EnvioCorreoTest.h"
#include "mail_send/EsperaEnvio.h"
#include "mail_send/RegistrarMailSend.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/comprobantes/ObtenerMailsCuenta.h"
#include "receipts/impresion/RegistrarImpresionDocumentos.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"
#include "richtext/RtfReader.h"

namespace {

const QString kFactura = QStringLiteral("000100000001A");
const QString kCliente = QStringLiteral("C0001");

bool hay(const char* programa) { return !QStandardPaths::findExecutable(QLatin1String(programa)).isEmpty(); }

QString pdfATexto(const QByteArray& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
    p.write(pdf);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cell texts of the workbook's first sheet, as openpyxl reads them.
QString libroATexto(const QByteArray& xlsx) {
    // openpyxl goes by the name's extension.
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/libroXXXXXX.xlsx"));
    if (!f.open()) return {};
    f.write(xlsx);
    f.flush();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                  "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                                  "for r in ws.iter_rows(values_only=True):\n"
                                                  "    print(' '.join(str(v) for v in r if v is not None))\n"),
             f.fileName()});
    if (!p.waitForFinished(30000)) return QStringLiteral("(openpyxl no terminó)");
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

QString legible(const MailAttachment& a) {
    const QString tipo = a.contentType();
    if (tipo == QLatin1String("application/pdf")) return pdfATexto(a.data());
    if (tipo.contains(QLatin1String("spreadsheet"))) return libroATexto(a.data());
    if (tipo.contains(QLatin1String("rtf"))) return RtfReader::plainText(QString::fromLatin1(a.data()));
    return QString::fromUtf8(a.data());
}

}  // namespace

class CorreoDocumentoTest : public EnvioCorreoTest {
protected:
    void SetUp() override {
        EnvioCorreoTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* p : {"pdftotext"}) {
            if (!hay(p)) {
                if (qEnvironmentVariableIsSet("CI")) FAIL() << p << " is missing";
                GTEST_SKIP() << p << " is missing";
            }
        }
        configurarCuenta(servidor_->starttlsPort());
        // The mailing folders go under this test's own temporary folder.
        entorno.set("TEMP", "1");
        entorno.set("TMP", archivos.path().toUtf8());
        CarpetasReportes::setCarpetaInstalada(QStringLiteral(BUZON_TEST_DATA "/../../reportes"));
        ReportPrinter::instance().ResetAfterPrint(10);
        sesion.CfgCantidadDecimales = QStringLiteral("2");
        sesion.SeccionIni = BufferImpresion::ClaveUsuario().toUpper().left(50);
        Transaction t(db);
        AgregarEjemplosDocumentos(db);
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RUTA_FORMULARIOS_EFACTURA', 'DATOS', 'C:\\Formularios')"));
        t.commit();
        GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("Taller Pérez SRL"));
        RegistrarImpresionDocumentos();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        FrmEnviarAlternativo::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportPrinter::instance().ResetAfterPrint(10);
        ReportPrinter::instance().Destination = ReportPrinter::ScreenDestination;
        CarpetasReportes::setCarpetaInstalada(QString());
        EnvioCorreoTest::TearDown();
    }

    void evento(const QString& nombre, const QString& activador, const QVariant& sinConfirmacion, int baja = 0) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAIL (Evento, De, Para, Asunto, Mensaje, Baja, SinConfirmacion, CodigoActivador) "
                              "VALUES (?, ?, 'evento@example.com', ?, ?, ?, ?, ?)"),
               {nombre, kUsuarioSmtp, QStringLiteral("Comprobante ") + nombre, QStringLiteral("Mensaje de ") + nombre, baja,
                sinConfirmacion, activador});
    }
    void contacto(const QString& cuenta, const QVariant& email, const QVariant& pgcb, const QVariant& ot = {}, const QVariant& oc = {}) {
        const int id = scalar(QStringLiteral("SELECT IFNULL(MAX(IdContacto), 0) + 1 FROM MA_CONTACTOS")).toInt();
        db.Run(QStringLiteral("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, eMail, CuentaRel, mailPGCB, MAILOT, MAILOC) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, QStringLiteral("Contacto %1").arg(id), email, cuenta, pgcb, ot, oc});
    }
    void formato(const QString& valor) {
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_FORMATOADJUNTO'"));
        if (!valor.isNull()) {
            db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('EMAIL_FORMATOADJUNTO', 'DATOS', ?)"), {valor});
        }
    }
    // The files left under the mailing folders.
    // The sends the composition window started are over.
    static void esperarEnvios() { EXPECT_TRUE(esperarEnvio(FrmEnviar::cargada() ? FrmEnviar::instance() : nullptr)); }
    QStringList archivosEnvio() const {
        QStringList out;
        QDirIterator it(archivos.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(QLatin1String("/E-MAILS/ENVIOS/"))) out << QFileInfo(f).fileName();
        }
        out.sort();
        return out;
    }
};

// Each format of "eMail_formatoadjunto" reaches the customer readable, under the name the
// format gives; an unknown format is reported and nothing is sent.
TEST_F(CorreoDocumentoTest, CadaFormatoDelAdjuntoLlegaLegible) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "python3-openpyxl is missing";
        GTEST_SKIP() << "python3-openpyxl is missing";
    }
    evento(QStringLiteral("Facturas"), QStringLiteral("FC,NC"), 1);
    struct Caso {
        QString formato;
        QString nombre;
        QString tipo;
    };
    const QList<Caso> casos = {
        {QString(), "C00011.PDF", "application/pdf"},
        {"pdf", "C00011.pdf", "application/pdf"},
        {"HTML", "C00011.HTML", "text/html"},
        {"RTF", "C00011.RTF", "application/rtf"},
        {"XLS", "C00011.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formato.toStdString());
        formato(c.formato);
        QString cuenta = kCliente;
        bool pantalla = false;
        // Sent without the window: no box.
        FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
        esperarEnvios();
        EXPECT_TRUE(answers.shown().empty());
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const ParsedMessage m = leer(mails[0]);
        ASSERT_EQ(m.attachments.size(), 1);
        EXPECT_EQ(m.attachments[0].fileName(), c.nombre);
        EXPECT_EQ(m.attachments[0].contentType(), c.tipo);
        const QString contenido = legible(m.attachments[0]);
        EXPECT_TRUE(contenido.contains(QStringLiteral("Cliente de demostración"))) << contenido.left(2000).toStdString();
        EXPECT_TRUE(contenido.contains(QStringLiteral("00000001"))) << contenido.left(2000).toStdString();
        EXPECT_FALSE(FrmEnviar::cargada());
    }
    // The HTML print is gone; each run left its attachment (and the PDF runs their saved report).
    const QStringList quedan = archivosEnvio();
    EXPECT_FALSE(quedan.contains("C0001.htm")) << quedan.join(' ').toStdString();
    EXPECT_TRUE(quedan.contains("C00011.RPT") && quedan.contains("C00011.xlsx")) << quedan.join(' ').toStdString();

    formato(QStringLiteral("DOC"));
    QString cuenta = kCliente;
    bool pantalla = false;
    answers.answer(Dialogs::Abort);
    answers.answer(Dialogs::OK);
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    const auto& vistos = answers.shown();
    ASSERT_GE(vistos.size(), 2u);
    EXPECT_TRUE(vistos[vistos.size() - 2].text.contains("\"DOC\"")) << vistos[vistos.size() - 2].text.toStdString();
    EXPECT_TRUE(vistos.back().text.startsWith("No se envió el correo")) << vistos.back().text.toStdString();
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_FALSE(FrmEnviar::cargada());
}

// An event without confirmation mails at once: the sender, subject and text of the event, the
// recipients of the account's flagged contacts. The event that lists the type as a whole item
// wins over one whose list only holds it inside another code.
TEST_F(CorreoDocumentoTest, SinConfirmacionSeEnviaDeInmediatoConLosTextosDelEvento) {
    evento(QStringLiteral("Electronicas"), QStringLiteral("FCE,FCC"), 0);
    evento(QStringLiteral("Inactivo"), QStringLiteral("FC"), 1, 1);
    evento(QStringLiteral("Facturas"), QStringLiteral("NC,FC"), 1);
    contacto(kCliente, QStringLiteral("pagos@cliente.com"), 1);
    contacto(kCliente, QStringLiteral("compras@cliente.com"), 1);
    contacto(kCliente, QStringLiteral("sinmarca@cliente.com"), 0);
    contacto(kCliente, QStringLiteral("uno@cliente.com;otro@intruso.com"), 1);
    contacto(kCliente, QStringLiteral("dos@cliente.com\r\nBcc: intruso@example.com"), 1);
    formato(QStringLiteral("PDF"));

    QString cuenta = QStringLiteral("  ");
    bool pantalla = false;
    // A blank account becomes the voucher id, for the caller too; the account's contacts are
    // then those of no account, and the event's recipient is used.
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    EXPECT_EQ(cuenta, kFactura);
    QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"evento@example.com"});
    EXPECT_EQ(leer(mails[0]).attachments.value(0).fileName(), kFactura + "1.PDF");

    cuenta = kCliente;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, (QStringList{"pagos@cliente.com", "compras@cliente.com"}));
    const ParsedMessage m = leer(mails[0]);
    EXPECT_EQ(m.senderAddress, kUsuarioSmtp);
    EXPECT_EQ(m.subject, "Comprobante Facturas(FC 000100000001A)");
    EXPECT_TRUE(m.htmlBody.contains("Mensaje de Facturas")) << m.htmlBody.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TC || IdComprobante || Cuenta FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1")).toString(),
              "FC" + kFactura + kCliente);
    // The row is whole, as every window's: a key of its own and the body as it went out.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT IFNULL(UIDL, '') FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1"))
                     .toString()
                     .isEmpty());
    const QString guardado =
        scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1")).toString();
    EXPECT_TRUE(guardado.startsWith(QLatin1String("<HTML>"), Qt::CaseInsensitive) &&
                guardado.contains("Mensaje de Facturas"))
        << guardado.left(300).toStdString();

    // No event for the type: nothing happens at all.
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("RM"), kFactura, pantalla);
    esperarEnvios();
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_FALSE(FrmEnviar::cargada());
}

// With confirmation (a Null flag counts as such) the window is shown filled and nothing goes
// until the user sends; the HTML print stays until the window closes.
TEST_F(CorreoDocumentoTest, ConConfirmacionLaVentanaEsperaAlUsuario) {
    evento(QStringLiteral("Facturas"), QStringLiteral("FC"), QVariant());
    formato(QString());
    QString cuenta = kCliente;
    bool pantalla = false;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    ASSERT_TRUE(FrmEnviar::cargada());
    FrmEnviar* w = FrmEnviar::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TxtFields->text(0), kUsuarioSmtp);
    EXPECT_EQ(w->TxtFields->text(1), "cliente@example.com");  // the account's own address
    EXPECT_EQ(w->TxtFields->text(2), "Comprobante Facturas(FC 000100000001A)");
    EXPECT_TRUE(w->txtAttach->text().endsWith("/C00011.PDF")) << w->txtAttach->text().toStdString();
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_TRUE(archivosEnvio().contains("C0001.htm"));

    answers.answer(Dialogs::OK);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSend")), Qt::LeftButton);
    esperarEnvios();
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(leer(mails[0]).attachments.value(0).fileName(), "C00011.PDF");
    descargar();
    EXPECT_FALSE(archivosEnvio().contains("C0001.htm"));

    // Forced: no event is read, the window is shown with the attachment, and the caller's
    // preview flag is cleared.
    pantalla = true;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla, true);
    esperarEnvios();
    EXPECT_FALSE(pantalla);
    ASSERT_TRUE(FrmEnviar::cargada());
    EXPECT_TRUE(FrmEnviar::instance()->isVisible());
    EXPECT_TRUE(FrmEnviar::instance()->txtAttach->text().endsWith("/C00011.PDF"));
    EXPECT_TRUE(recibidos().isEmpty());
}

// A preview prints the document once, on screen, and mails nothing.
TEST_F(CorreoDocumentoTest, UnaVistaPreviaMuestraElComprobanteUnaVez) {
    evento(QStringLiteral("Facturas"), QStringLiteral("FC"), 1);
    QString cuenta = kCliente;
    bool pantalla = true;
    FrmEnviar::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    int vistas = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) vistas += w->isVisible() && w->inherits("VistaPreviaReporte");
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_FALSE(FrmEnviar::cargada());
}

// A cash closing (without attachment), a receipt and a purchase invoice, each mailed once.
TEST_F(CorreoDocumentoTest, UnCierreUnReciboYUnaCompraSeEnvianUnaVezCadaUno) {
    evento(QStringLiteral("Cierres"), QStringLiteral("@CJA"), 1);
    evento(QStringLiteral("Recibos"), QStringLiteral("CB"), 1);
    evento(QStringLiteral("Compras"), QStringLiteral("FCC"), 1);
    db.Run(QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, IdCaja, FECHA, USUARIO, IMPORTE) VALUES "
                          "(15, '1', '2026-12-02 20:00:00', 'ana', 1500.5), (16, '2', '2026-12-03 20:00:00', 'juan', 99)"));
    formato(QStringLiteral("PDF"));
    struct Caso {
        QString tc, id, cuenta, adjunto, texto;
    };
    const QList<Caso> casos = {
        {"@CJA", "15", "", "", ""},
        {"CB", "000100000001X", kCliente, "C00011.PDF", "Cliente de demostración"},
        {"FCC", "000500000123A", "P0001", "P00011.PDF", "Cable UTP categoría 6"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc.toStdString());
        QString cuenta = c.cuenta;
        bool pantalla = false;
        FrmEnviar::VerificaeMail(cuenta, c.tc, c.id, pantalla);
        esperarEnvios();
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const ParsedMessage m = leer(mails[0]);
        EXPECT_EQ(m.subject, "Comprobante " + QString(c.tc == "@CJA" ? "Cierres" : c.tc == "CB" ? "Recibos" : "Compras") + "(" + c.tc +
                                 " " + c.id + ")");
        if (c.adjunto.isEmpty()) {
            EXPECT_TRUE(m.attachments.isEmpty());
        } else {
            ASSERT_EQ(m.attachments.size(), 1);
            EXPECT_EQ(m.attachments[0].fileName(), c.adjunto);
            const QString t = pdfATexto(m.attachments[0].data());
            EXPECT_TRUE(t.contains(c.texto)) << t.toStdString();
        }
    }
    // The closing was printed to its page with both subreports.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 3);
}

// The composer's document mail sends the voucher's page as the message itself.
TEST_F(CorreoDocumentoTest, ElRedactorEnviaLaPaginaDelComprobanteComoCuerpo) {
    evento(QStringLiteral("Facturas"), QStringLiteral("FC"), 1);
    QString cuenta = kCliente;
    bool pantalla = false;
    FrmEnviarAlternativo::VerificaeMail(cuenta, QStringLiteral("FC"), kFactura, pantalla);
    esperarEnvios();
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = leer(mails[0]);
    EXPECT_EQ(m.subject, "Comprobante Facturas(FC 000100000001A)");
    EXPECT_TRUE(m.attachments.isEmpty());
    EXPECT_TRUE(m.htmlBody.contains("Cliente de demostración")) << m.htmlBody.left(3000).toStdString();
    EXPECT_FALSE(FrmEnviarAlternativo::cargada());
    EXPECT_FALSE(FrmEnviar::cargada());
    EXPECT_FALSE(archivosEnvio().contains("C0001.htm"));
}

// A voucher whose configured destination is "E-M@ail" prints as a PDF attached in the
// composition window, left for the user to address and send.
TEST_F(CorreoDocumentoTest, UnComprobanteConDestinoCorreoAbreLaVentanaConSuPdf) {
    RegistrarMailSend();
    RegistrarImpresionDocumentos();
    db.Run(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET DestinoDefault = 'E-M@ail' WHERE TC = 'FC'"));
    const Registro::ImpresionDocumentos& imp = Registro::impresionDocumentos();
    imp.bufferComprobante(QStringLiteral("FC"), kFactura);
    QStringList orden{QString()};
    QString seleccion;
    qint16 destino = -1;
    imp.imprimirComprobante(QStringLiteral("FC"), kFactura, orden, seleccion, {QString()}, destino, QStringLiteral("Todos"));
    EXPECT_EQ(destino, ReportPrinter::MailDestination);
    ASSERT_TRUE(FrmEnviar::cargada());
    EXPECT_TRUE(FrmEnviar::instance()->isVisible());
    const QString pdf = FrmEnviar::instance()->txtAttach->text();
    ASSERT_TRUE(pdf.endsWith(".pdf")) << pdf.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfATexto(f.readAll()).contains("Cliente de demostración"));
    EXPECT_TRUE(recibidos().isEmpty());
}

// The recipients of an account for each kind of document, as one table.
TEST_F(CorreoDocumentoTest, LasDireccionesDeUnaCuentaSegunElComprobante) {
    contacto("A1", "a@uno.com", 1, 1, 0);
    contacto("A1", "b@uno.com", 1, 0, 1);
    contacto("A1", "c@uno.com", 0, 1, 1);     // not flagged for documents: never read
    contacto("A1", QVariant(), 1, 1, 1);      // no address
    contacto("A1", "d@uno.com", 1, QVariant(), QVariant());
    contacto("A1", "x@uno.com\nBcc: y@otro.com", 1, 1, 1);
    contacto("A2", "e@dos.com", 0, 1, 0);
    db.Run(QStringLiteral("INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('A2', 'propia@dos.com'), ('A3', 'propia@tres.com;')"));
    struct Caso {
        const char* tc;
        const char* cuenta;
        const char* esperado;
    };
    const Caso casos[] = {
        {"CB", "A1", "a@uno.com;b@uno.com;d@uno.com"},
        {"opg", "A1", "a@uno.com;b@uno.com;d@uno.com"},
        {"OT", "A1", "a@uno.com"},
        {"OC", "A1", "b@uno.com"},
        {"FC", "A1", "a@uno.com;b@uno.com;d@uno.com"},
        {"OT", "A2", "propia@dos.com"},   // no flagged contact: the account's own address
        {"FC", "A3", "propia@tres.com"},
        {"FC", "A9", ""},
        {"FC", "A1' OR '1'='1", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ObtenerMailsCuenta(db, QLatin1String(c.tc), QLatin1String(c.cuenta)), QLatin1String(c.esperado)) << c.tc << " " << c.cuenta;
    }
}
