// What is sent is whole, and what is recorded is what was sent, by every road into a send:
// the mailbox's "Responder", "Re-Enviar" from the preview and from the history, the reply that
// finishing a ticket opens and "Manual". Each mail carries the typed answer with its blanks and tabs,
// the quote, and the message's pictures in eight formats byte for byte with their types,
// whatever image plugins this machine has; the sent row keeps its body and its pictures, so a
// resend of it from "Enviados" is whole too. A send that fails keeps the window and its text,
// and says so in DUZUD.LOG.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <iterator>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "dataaccess/KeptWrites.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/Espera.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "richtext/RichTextBox.h"

namespace {

// The pictures of tests/data/imagenes, by name, with the type each must travel as.
struct Foto {
    const char* nombre;
    const char* tipo;
};
constexpr Foto kFotos[] = {
    {"foto.png", "image/png"},    {"foto.jpg", "image/jpeg"},    {"foto.gif", "image/gif"},
    {"foto.webp", "image/webp"},  {"foto.avif", "image/avif"},   {"foto.bmp", "image/bmp"},
    {"foto.ico", "image/x-icon"}, {"foto.svg", "image/svg+xml"},
};

// Columns an order is written in: runs of blanks a mail must keep.
const QString kTecleado = QStringLiteral("Cant.  Articulo      Precio\n2      Tornillo    $ 10");
const QString kTecleadoHtml = QStringLiteral("Cant.  Articulo      Precio<br>2      Tornillo    $ 10");

class EnvioEnteroTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        logPropio();
        adjuntos = archivos.filePath(QStringLiteral("adjuntos"));
        QDir().mkpath(adjuntos);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), adjuntos);
        RegistrarMailbox();
        RegistrarMailSend();
        Costuras::instance().alDescargarBuzon = [] {};
        configurarCuenta(servidor_->starttlsPort());
        seed(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Email_Usuario, Email_Nombre) VALUES ('ana', '%1', 'Ana')")
                 .arg(kUsuarioSmtp));
        seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme')");
        // A customer's order with its pictures, and the same order as we sent it in March.
        for (const char* uidl : {"F-1", "E-1"}) ponerFotos(QString::fromLatin1(uidl));
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, De, "
                              "NombreDe, Asunto, Mensaje, Cuenta) VALUES ('F-1', 'R', 'HTML', ?, 'C-F', "
                              "'Cliente Uno <cliente@example.com>', 'Cliente Uno', 'Pedido', ?, '0001')"),
               {kUsuarioSmtp, cuerpo()});
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, FechaHora, Asunto, Para, Cuenta, Mensaje) VALUES "
                              "('E-1', 'E', '2024-03-01 09:00:00', 'Pedido', 'cliente@example.com', '0001', ?)"),
               {QStringLiteral("<HTML><body>") + cuerpo() + QStringLiteral("</body></HTML>")});
        buzon()->CmbCuentas->setEditText(QStringLiteral("Todas"));
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    static FrmHistorico* buzon() { return FrmHistorico::instance(); }
    static QString cuerpo() {
        QString html = QStringLiteral("<p>Pedido del cliente</p>");
        for (const Foto& f : kFotos) html += QStringLiteral("<img src=\"%1\">").arg(QLatin1String(f.nombre));
        return html;
    }
    static QByteArray bytes(const QString& archivo) {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString fixture(const char* nombre) {
        return QStringLiteral(BUZON_TEST_DATA "/imagenes/") + QLatin1String(nombre);
    }
    void ponerFotos(const QString& uidl) {
        QDir().mkpath(adjuntos + QLatin1Char('/') + uidl);
        for (const Foto& f : kFotos)
            ASSERT_TRUE(QFile::copy(fixture(f.nombre),
                                    adjuntos + QLatin1Char('/') + uidl + QLatin1Char('/') + QLatin1String(f.nombre)));
    }

    // Every picture of the order went out once, as its file's bytes, with its type, and the body
    // shows it from its part.
    static void fotosEnteras(const ParsedMessage& m) {
        for (const Foto& f : kFotos) {
            SCOPED_TRACE(f.nombre);
            const QByteArray esperado = bytes(fixture(f.nombre));
            int partes = 0;
            for (const MailAttachment& a : m.attachments) {
                if (a.data() != esperado) continue;
                ++partes;
                EXPECT_EQ(a.contentType(), QLatin1String(f.tipo));
                EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("src=\"cid:") + a.contentId() + QLatin1Char('"')));
            }
            EXPECT_EQ(partes, 1);
        }
        EXPECT_EQ(m.attachments.size(), static_cast<qsizetype>(std::size(kFotos)));
    }
    // Types the order into the answer box and sends by F2: the one mail, read.
    ParsedMessage teclearYEnviar(FrmEnviarAlternativo* r) {
        r->Text1->setFocus();
        QTest::keyClicks(r->Text1, kTecleado.section(u'\n', 0, 0));
        QTest::keyClick(r->Text1, Qt::Key_Return);
        QTest::keyClicks(r->Text1, kTecleado.section(u'\n', 1));
        EXPECT_EQ(r->Text1->toPlainText().toStdString(), kTecleado.toStdString());
        answers.answer(Dialogs::OK);
        enviarConF2(r, "Text1");
        EXPECT_EQ(answers.last().text.toStdString(), "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        EXPECT_EQ(mails.size(), 1);
        return mails.isEmpty() ? ParsedMessage{} : leer(mails[0]);
    }
    QString ultimaEnviada() {
        return scalar(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID DESC LIMIT 1"))
            .toString();
    }

    int respuestas() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND UIDL LIKE 'F-1%'"))
            .toInt();
    }

    QString adjuntos;
};

TEST_F(EnvioEnteroTest, CadaCaminoMandaLoTecleadoLaCitaYCadaImagenByteAByteYLaFilaGuardaLoEnviado) {
    struct Camino {
        const char* titulo;
        std::function<void()> abrir;  // opens the composer (modal roads inside alAbrirRedaccion)
        bool modal;
        const char* asunto;
    };
    const Camino caminos[] = {
        {"Responder", [] { buzon()->CmdResponder->click(); }, false, "RE:Pedido"},
        {"Re-Enviar desde la previa", [] { buzon()->CmdMenu[6]->click(); }, true, "RE:Pedido"},
        {"respuesta del ticket finalizado",
         [] { Registro::responde().responder(QStringLiteral("F-1"), true, QStringLiteral("7")); }, true, "RE:Pedido"},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.titulo);
        buzon()->LblUID->setText(QStringLiteral("F-1"));
        ParsedMessage m;
        if (c.modal) {
            ASSERT_TRUE(alAbrirRedaccion(c.abrir, [&](FrmEnviarAlternativo* r) { m = teclearYEnviar(r); }));
        } else {
            ASSERT_TRUE(alAbrirRedaccion(c.abrir));
            m = teclearYEnviar(FrmEnviarAlternativo::instance());
        }
        EXPECT_EQ(m.subject, QLatin1String(c.asunto));
        EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("<div style=\"white-space:pre-wrap\">") + kTecleadoHtml))
            << m.htmlBody.left(2000).toStdString();
        EXPECT_TRUE(m.htmlBody.indexOf(kTecleadoHtml) < m.htmlBody.indexOf(QStringLiteral("Pedido del cliente")));
        fotosEnteras(m);
        EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "a reply or a resend closes once sent";
    }

    // The reply's row keeps what went out: its body, its pictures in its own folder, named there.
    const QString respuesta = scalar(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND UIDL LIKE "
                                                    "'F-1%' ORDER BY ID LIMIT 1"))
                                  .toString();
    ASSERT_FALSE(respuesta.isEmpty());
    const QString guardado =
        scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(respuesta)).toString();
    EXPECT_FALSE(guardado.contains(QLatin1String("cid:"))) << guardado.left(2000).toStdString();
    for (const Foto& f : kFotos) {
        EXPECT_EQ(bytes(adjuntos + QLatin1Char('/') + respuesta + QLatin1Char('/') + QLatin1String(f.nombre)),
                  bytes(fixture(f.nombre)))
            << f.nombre;
        EXPECT_TRUE(guardado.contains(QStringLiteral("src=\"%1\"").arg(QLatin1String(f.nombre)))) << f.nombre;
    }

    // "Re-Enviar" of that row from "Enviados": whole, its subject with one prefix.
    buzon()->LblUID->setText(respuesta);
    ParsedMessage reenviado;
    ASSERT_TRUE(alAbrirRedaccion([] { buzon()->CmdMenu[6]->click(); },
                                 [&](FrmEnviarAlternativo* r) { reenviado = teclearYEnviar(r); }));
    EXPECT_EQ(reenviado.subject, "RE:Pedido");
    EXPECT_TRUE(reenviado.htmlBody.contains(QStringLiteral("Pedido del cliente")));
    fotosEnteras(reenviado);

    // The history's resend, through the older window.
    buzon()->TxtFields[0]->setText(QStringLiteral("0001"));
    buzon()->TxtFields[1]->setText(QStringLiteral("01/03/2024"));
    buzon()->TxtFields[2]->setText(QStringLiteral("31/03/2024"));
    buzon()->CmdMenu_Click(1);
    buzon()->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_6"))->trigger();
    ASSERT_TRUE(esperarQue([] { return FrmEnviar::cargada() && FrmEnviar::instance()->isVisible(); }, kEsperaMotorMs));
    answers.answer(Dialogs::OK);
    FrmEnviar::instance()->cmdSend_Click();
    EXPECT_TRUE(esperarEnvio(FrmEnviar::cargada() ? FrmEnviar::instance() : nullptr));
    const QList<ReceivedMail> delHistorial = recibidos();
    ASSERT_EQ(delHistorial.size(), 1);
    fotosEnteras(leer(delHistorial[0]));

    // "Manual": the typed text, its row keeping it.
    buzon()->CmdMenu[5]->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
    const ParsedMessage manual = teclearYEnviar(r);
    EXPECT_TRUE(manual.htmlBody.contains(kTecleadoHtml)) << manual.htmlBody.toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(ultimaEnviada()))
                    .toString()
                    .contains(kTecleadoHtml));
    descargar();
}

// The same roads where the browser engine cannot run (its plugin missing, as on a machine without
// it): the composer's editor is the plain box, and every mail is as whole. In a process of its
// own, since a process that gave the engine up keeps it given up.
TEST_F(EnvioEnteroTest, SinElMotorCadaCaminoEsIgualDeEntero) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("BUZON_MOTOR_WEB"), archivos.filePath(QStringLiteral("no/buzon_motorweb.so")));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=EnvioEnteroTest.CadaCaminoMandaLoTecleadoLaCitaYCadaImagenByteAByteYLa"
                               "FilaGuardaLoEnviado")});
    ASSERT_TRUE(hijo.waitForFinished(600000));
    const QByteArray salida = hijo.readAll();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.constData();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.constData();
}

// A reply that does not go out (the server down, the address refused and the failure ignored)
// keeps its window, its mode and what was typed; the failure is in DUZUD.LOG; and the same
// window sends it once what failed is put right.
TEST_F(EnvioEnteroTest, UnEnvioFallidoDejaLaVentanaConSuTextoLoAnotaYSeVuelveAEnviar) {
    ClosedPort cerrado;
    struct Caso {
        const char* titulo;
        quint16 puerto;
        QString para;
        QList<int> respuestas;
    };
    const Caso casos[] = {
        {"el servidor no responde", cerrado.port(), QStringLiteral("cliente@example.com"), {Dialogs::OK}},
        {"la dirección rechazada",
         servidor_->starttlsPort(),
         QStringLiteral("rechazado@example.com"),
         {Dialogs::Ignore, Dialogs::OK, Dialogs::OK}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        answers.reset();
        configurarCuenta(c.puerto);
        buzon()->LblUID->setText(QStringLiteral("F-1"));
        ASSERT_TRUE(alAbrirRedaccion([] { buzon()->CmdResponder->click(); }));
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        escribir(r, "TxtFields_1", c.para);
        r->Text1->setFocus();
        QTest::keyClicks(r->Text1, QStringLiteral("Le mando el presupuesto."));
        for (const int respuesta : c.respuestas) answers.answer(respuesta);
        const qsizetype antes = logDuzud().size();
        enviarConF2(r, "Text1");
        EXPECT_EQ(answers.shown().size(), static_cast<size_t>(c.respuestas.size()));
        EXPECT_TRUE(recibidos().isEmpty());
        ASSERT_TRUE(FrmEnviarAlternativo::cargada()) << "the window stays";
        EXPECT_TRUE(FrmEnviarAlternativoEstado::instance().MostrarAntes) << "still a reply";
        EXPECT_EQ(r->Text1->toPlainText(), "Le mando el presupuesto.");
        EXPECT_TRUE(r->cmdSend->isEnabled());
        EXPECT_GT(logDuzud().size(), antes) << "the failure's line in DUZUD.LOG";
        EXPECT_EQ(respuestas(), 0) << "a reply that did not go out is not recorded";
        if (c.puerto == cerrado.port()) {
            descargar();
            continue;
        }
        escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
        answers.answer(Dialogs::OK);
        enviarConF2(r, "Text1");
        EXPECT_EQ(answers.last().text.toStdString(), "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const ParsedMessage m = leer(mails[0]);
        EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("Le mando el presupuesto.")));
        fotosEnteras(m);
        EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "sent: the reply closes";
    }
}

// Every send of the older window leaves a row as whole as the composer's: its own key, the body
// as it went out (an HTML document the history reads as such), and the pictures that went out
// in the row's own folder; "Re-Enviar" of that row from the preview is whole too.
TEST_F(EnvioEnteroTest, CadaEnvioDeLaVentanaAnteriorGuardaSuFilaEnteraYEsaFilaSeReenviaEntera) {
    struct Camino {
        const char* titulo;
        std::function<void()> abrir;
        bool conFotos;  // the mail carries the order's pictures; else the typed text
    };
    const QString escrito = QStringLiteral("Le confirmo el pedido.");
    const Camino caminos[] = {
        {"Re-Enviar del historial",
         [] {
             buzon()->TxtFields[0]->setText(QStringLiteral("0001"));
             buzon()->TxtFields[1]->setText(QStringLiteral("01/03/2024"));
             buzon()->TxtFields[2]->setText(QStringLiteral("31/03/2024"));
             buzon()->CmdMenu_Click(1);
             buzon()->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_6"))->trigger();
         },
         true},
        {"Manual del historial",
         [&] {
             buzon()->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_5"))->trigger();
             ASSERT_TRUE(FrmEnviar::cargada());
             escribir(FrmEnviar::instance(), "TxtFields_1", QStringLiteral("cliente@example.com"));
             escribir(FrmEnviar::instance(), "TxtFields_3", escrito);
         },
         false},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.titulo);
        c.abrir();
        ASSERT_TRUE(
            esperarQue([] { return FrmEnviar::cargada() && FrmEnviar::instance()->isVisible(); }, kEsperaMotorMs));
        answers.answer(Dialogs::OK);
        FrmEnviar::instance()->cmdSend->click();
        EXPECT_TRUE(esperarEnvio(FrmEnviar::cargada() ? FrmEnviar::instance() : nullptr));
        EXPECT_EQ(answers.last().text.toStdString(), "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const ParsedMessage m = leer(mails[0]);
        if (c.conFotos)
            fotosEnteras(m);
        else
            EXPECT_TRUE(m.htmlBody.contains(escrito)) << m.htmlBody.toStdString();

        const QString uidl = ultimaEnviada();
        ASSERT_FALSE(uidl.isEmpty()) << "the row has a key of its own";
        const QString guardado =
            scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(uidl)).toString();
        EXPECT_TRUE(guardado.startsWith(QLatin1String("<HTML>"), Qt::CaseInsensitive))
            << guardado.left(200).toStdString();
        EXPECT_FALSE(guardado.contains(QLatin1String("cid:")));
        if (c.conFotos) {
            for (const Foto& f : kFotos) {
                EXPECT_EQ(bytes(adjuntos + QLatin1Char('/') + uidl + QLatin1Char('/') + QLatin1String(f.nombre)),
                          bytes(fixture(f.nombre)))
                    << f.nombre;
            }
        }

        buzon()->LblUID->setText(uidl);
        ParsedMessage reenviado;
        ASSERT_TRUE(alAbrirRedaccion([] { buzon()->CmdMenu[6]->click(); },
                                     [&](FrmEnviarAlternativo* r) { reenviado = teclearYEnviar(r); }));
        if (c.conFotos)
            fotosEnteras(reenviado);
        else
            EXPECT_TRUE(reenviado.htmlBody.contains(escrito)) << reenviado.htmlBody.toStdString();
    }
}

// A reply the server took whose record the database then refuses: nothing asks, the end tells
// that it went and that its record is not written yet (logged with the refusal's text), the
// record is kept for later, and no picture is left in a folder no row names.
TEST_F(EnvioEnteroTest, UnRegistroQueFallaTrasElEnvioSeDiceSeAnotaYNoDejaImagenesSueltas) {
    seed(
        "CREATE TRIGGER sin_enviados BEFORE INSERT ON V_MA_EMAILMOV WHEN NEW.Tipo = 'E' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const QStringList carpetas = QDir(adjuntos).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    buzon()->LblUID->setText(QStringLiteral("F-1"));
    ASSERT_TRUE(alAbrirRedaccion([] { buzon()->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    r->Text1->setFocus();
    QTest::keyClicks(r->Text1, QStringLiteral("Le mando el presupuesto."));
    const qsizetype antes = logDuzud().size();
    answers.answer(Dialogs::OK);
    enviarConF2(r, "Text1");
    ASSERT_EQ(recibidos().size(), 1u);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("El mensaje se envió, pero no se pudo completar")))
        << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("no se grabó el registro")))
        << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains(QLatin1String("disco lleno"))) << answers.last().text.toStdString();
    EXPECT_TRUE(logDuzud().mid(antes).contains(QLatin1String("disco lleno")));
    EXPECT_EQ(KeptWrites::instance().count(), 1) << "kept, to be written when it can";
    EXPECT_EQ(respuestas(), 0);
    EXPECT_EQ(QDir(adjuntos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), carpetas);
    descargar();
}

// Pictures whose names are as long as a name may be and differ only in case, and one named
// beyond ASCII: the mail names each part in 7-bit text and the body points at it, and the sent
// row keeps each in a file of its own that fits the file system.
TEST_F(EnvioEnteroTest, ImagenesDeNombresLargosQueDifierenEnMayusculasOConEnieViajanYSeGuardanCadaUna) {
    const QString largo = QString(250, u'a') + QStringLiteral(".png");  // 254 bytes
    const QString nombres[] = {QString(250, u'A') + QStringLiteral(".png"), largo, QStringLiteral("\u00f1.png")};
    const char* fotos[] = {"foto.png", "foto.gif", "foto.jpg"};
    QDir().mkpath(adjuntos + QStringLiteral("/F-2"));
    QString html = QStringLiteral("<p>Fotos del equipo</p>");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(QFile::copy(fixture(fotos[i]), adjuntos + QStringLiteral("/F-2/") + nombres[i]));
        html += QStringLiteral("<img src=\"%1\">").arg(nombres[i]);
    }
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, Asunto, Mensaje) VALUES "
                          "('F-2', 'R', 'HTML', ?, 'cliente@example.com', 'Equipo', ?)"),
           {kUsuarioSmtp, html});
    buzon()->LblUID->setText(QStringLiteral("F-2"));
    ASSERT_TRUE(alAbrirRedaccion([] { buzon()->CmdResponder->click(); }));
    answers.answer(Dialogs::OK);
    enviarConF2(FrmEnviarAlternativo::instance(), "Text1");
    EXPECT_EQ(answers.last().text.toStdString(), "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(std::all_of(mails[0].content.cbegin(), mails[0].content.cend(), [](char b) {
        return static_cast<unsigned char>(b) < 0x80;
    })) << "the mail is 7-bit, its Content-IDs too";
    const ParsedMessage m = leer(mails[0]);
    ASSERT_EQ(m.attachments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fotos[i]);
        int partes = 0;
        for (const MailAttachment& a : m.attachments) {
            if (a.data() != bytes(fixture(fotos[i]))) continue;
            ++partes;
            EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("src=\"cid:") + a.contentId() + QLatin1Char('"')));
        }
        EXPECT_EQ(partes, 1);
    }

    const QString uidl = ultimaEnviada();
    const QString carpeta = adjuntos + QLatin1Char('/') + uidl + QLatin1Char('/');
    const QStringList fuentes = CuerpoEnvio::FuentesDeImagenes(
        scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(uidl)).toString());
    ASSERT_EQ(fuentes.size(), 3);
    QSet<QString> sinMayusculas;
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(fuentes[i].toUtf8().size(), 255);
        sinMayusculas << fuentes[i].toLower();
        EXPECT_EQ(bytes(carpeta + fuentes[i]), bytes(fixture(fotos[i]))) << fuentes[i].toStdString();
    }
    EXPECT_EQ(sinMayusculas.size(), 3);
    descargar();
}

}  // namespace
