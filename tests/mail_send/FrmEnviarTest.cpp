// The composition window driven as a person drives it, against a real SMTP server: what
// arrives, what the message table records, which boxes a failed send shows, and which message
// is marked answered.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>
#include <vector>

#include "EnvioCorreoTest.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/Transaction.h"
#include "dialogs/Dialogs.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/RespuestaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "mail_send/EsperaEnvio.h"
#include "mail_send/ServicioEnvio.h"
#include "mailout/SmtpErrors.h"
#include "motorweb/EngineHost.h"
#include "motorweb/MotorWeb.h"
#include "richtext/RichTextBox.h"

namespace {

class FrmEnviarTest : public EnvioCorreoTest {
protected:
    // The window as its caller leaves it before the person takes over: loaded and shown.
    FrmEnviar* abrir() {
        FrmEnviar* w = FrmEnviar::instance();
        w->show();
        return w;
    }
    template <typename T>
    static T* control(FrmEnviar* w, const char* nombre) {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    static void escribir(FrmEnviar* w, const char* nombre, const QString& texto) {
        QWidget* box = control<QWidget>(w, nombre);
        box->setFocus();
        QTest::keyClicks(box, texto);
    }
    QByteArray escribirArchivo(const QString& nombre, const QByteArray& bytes) {
        QFile f(archivos.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return bytes;
    }
    QVariant fila(const QString& columna) { return scalar("SELECT " + columna + " FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1"); }
    int filas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(); }
    static RichTextBox* TxtFieldsMensaje(FrmEnviar* w) { return control<RichTextBox>(w, "TxtFields_3"); }
};

TEST_F(FrmEnviarTest, UnaPaginaConImagenYAdjuntoLlegaEnteraYSeRegistra) {
    configurarCuenta(servidor_->starttlsPort());
    QImage imagen(4, 4, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    ASSERT_TRUE(imagen.save(archivos.filePath(QStringLiteral("logo nuevo.png"))));
    QFile png(archivos.filePath(QStringLiteral("logo nuevo.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray bytesImagen = png.readAll();
    QByteArray bytesAdjunto;
    for (int i = 0; i < 256; ++i) bytesAdjunto.append(static_cast<char>(i));
    escribirArchivo(QStringLiteral("presupuesto.pdf"), bytesAdjunto + "\r\n.\r\n");
    const QString adjunto = archivos.filePath(QStringLiteral("presupuesto.pdf"));
    const QString pagina = QStringLiteral("<html><body><p>Presupuesto 45</p><img src=\"logo nuevo.png\"></body></html>");
    escribirArchivo(QStringLiteral("pagina.htm"), pagina.toUtf8());

    // The page mail's part: the page, the document, then the window.
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.MostrarAntes = true;
    st.ArchivoWeb = archivos.filePath(QStringLiteral("pagina.htm"));
    st.TC = QStringLiteral("FC");
    st.IdComprobante = QStringLiteral("0001000000451");
    st.Cuenta = QStringLiteral("C001");
    FrmEnviar* w = abrir();
    EXPECT_TRUE(control<EngineHost>(w, "WebBrowser1")->isVisible());
    EXPECT_TRUE(control<RichTextBox>(w, "TxtComen")->isVisible());
    EXPECT_FALSE(control<RichTextBox>(w, "TxtFields_3")->isVisible());
    control<RichTextBox>(w, "TxtFields_3")->setText(pagina);

    // The account decides the sender: the box shows its address and takes no typing.
    escribir(w, "TxtFields_0", QStringLiteral("otro@example.com"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtFields_0")->text(), kUsuarioSmtp);
    escribir(w, "TxtFields_1", QStringLiteral(" cliente@example.com; otro@example.com;"));
    escribir(w, "TxtFields_2", QStringLiteral("Presupuesto Nº 45"));
    escribir(w, "txtAttach", adjunto + QStringLiteral(";;"));
    escribir(w, "TxtComen", QStringLiteral("Le adjunto el presupuesto"));
    QTest::mouseClick(control<QRadioButton>(w, "OptArriba"), Qt::LeftButton);
    answers.answer(Dialogs::OK);
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));

    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    EXPECT_EQ(answers.last().title, "Estado de envío");
    EXPECT_TRUE(st.seEnvio);
    EXPECT_FALSE(FrmEnviar::cargada()) << "a page mail unloads the window after sending";

    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].listener, "starttls");
    EXPECT_EQ(mails[0].login, kUsuarioSmtp);
    EXPECT_EQ(mails[0].rcptTos, QStringList({"cliente@example.com", "otro@example.com"}));
    const QByteArray from = cabecera(mails[0].content, "From");
    // The name travels encoded as headers require; the address as the account has it.
    EXPECT_TRUE(from.contains("=?UTF-8?") && from.endsWith(" <ventas@taller.com.ar>")) << from.constData();
    const ParsedMessage m = leer(mails[0]);
    ASSERT_TRUE(m.usable) << m.problem.toStdString();
    EXPECT_EQ(m.senderName, "Taller Pérez");
    EXPECT_EQ(m.senderAddress, kUsuarioSmtp);
    EXPECT_EQ(m.subject, "Presupuesto Nº 45");
    // The comment above the page, then the footer's table.
    EXPECT_TRUE(m.htmlBody.startsWith("Le&nbsp;adjunto&nbsp;el&nbsp;presupuesto<br /><br /><html><body><p>Presupuesto 45</p>"))
        << m.htmlBody.toStdString();
    EXPECT_TRUE(m.htmlBody.contains("<img src=\"cid:logo_nuevo.png0\">"));
    EXPECT_TRUE(m.htmlBody.contains("</html><BR /><BR /><BR /><style type=\"text/css\">"));
    EXPECT_TRUE(m.htmlBody.contains("<strong>Sofware desarrollado por ZEDANOR Plus - Soluciones Ziradarodars</strong></a></td></tr></table>"));
    ASSERT_EQ(m.attachments.size(), 2);
    EXPECT_EQ(m.attachments[0].contentId(), "logo_nuevo.png0");
    EXPECT_EQ(m.attachments[0].data(), bytesImagen);
    EXPECT_EQ(m.attachments[1].fileName(), "presupuesto.pdf");
    EXPECT_EQ(m.attachments[1].data(), bytesAdjunto + "\r\n.\r\n");

    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(fila("Tipo").toString(), "E");
    EXPECT_EQ(fila("Status").toString(), "OK");
    EXPECT_EQ(fila("FechaHora").toDateTime(), kAhora);
    EXPECT_EQ(fila("Usuario").toString(), "ana");
    EXPECT_EQ(fila("CuentaEmail").toString(), kUsuarioSmtp);
    EXPECT_EQ(fila("De").toString(), kUsuarioSmtp);
    EXPECT_EQ(fila("Para").toString(), "cliente@example.com; otro@example.com");
    EXPECT_EQ(fila("Asunto").toString(), "Presupuesto Nº 45");
    // The body as it went out, as a document the history reads as HTML; without an attachments
    // root its picture stays inside it.
    const QString guardado = fila("Mensaje").toString();
    EXPECT_TRUE(guardado.startsWith("<HTML><BODY>Le&nbsp;adjunto&nbsp;el&nbsp;presupuesto<br /><br /><html>"))
        << guardado.left(200).toStdString();
    EXPECT_TRUE(guardado.contains("<img src=\"data:image/png;base64," + bytesImagen.toBase64() + "\">"));
    EXPECT_FALSE(guardado.contains("cid:"));
    EXPECT_EQ(fila("Adjunto").toString(), adjunto + ";;");
    EXPECT_EQ(fila("TC").toString() + fila("IdComprobante").toString() + fila("Cuenta").toString(), "FC0001000000451C001");
    EXPECT_EQ(fila("CodigoActivador").toString(), "");
    EXPECT_TRUE(fila("UIDL").toString().startsWith("E2024")) << "a key of its own";
}

// A company whose SMTP login is no address ("ventas") sends from the settings' "De", and the
// send is recorded under that address: the account the mailbox and the incoming mail know.
TEST_F(FrmEnviarTest, UnLoginQueNoEsDireccionEnviaDesdeElDeYSeRegistraBajoEsaDireccion) {
    SmtpServer ventas;
    BUZON_REQUIRE_SERVER(ventas.start(QStringLiteral("ventas"), kClaveSmtp), ventas);
    entorno.set("BUZON_CA_FILE", ventas.caFile().toUtf8());
    configurarCuenta(ventas.starttlsPort());
    GrabaDfg(QStringLiteral("eMail_Usuario"), QStringLiteral("ventas"));
    GrabaDfg(QStringLiteral("eMail_De"), QStringLiteral("ventas@taller.com.ar"));
    FrmEnviarEstado::instance().MostrarAntes = true;
    FrmEnviar* w = abrir();
    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    escribir(w, "TxtFields_2", QStringLiteral("Pedido"));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente") << answers.last().text.toStdString();
    const QList<ReceivedMail> mails = ventas.takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].login, "ventas");
    EXPECT_EQ(mails[0].mailFrom, "ventas@taller.com.ar");
    EXPECT_EQ(leer(mails[0]).senderAddress, "ventas@taller.com.ar");
    EXPECT_EQ(fila("CuentaEmail").toString(), "ventas@taller.com.ar");
    EXPECT_EQ(fila("Status").toString(), "OK");
}

TEST_F(FrmEnviarTest, UnEnvioRechazadoMuestraSusCuadrosYSeRegistraComoFallido) {
    enum Puerto { StartTls, Plano, Cerrado, NoConfigurado };
    struct Caso {
        const char* nombre;
        Puerto puerto;
        const char* clave;
        int respuesta;  // to the error reporter's box
        const char* texto;
        const char* titulo;
        const char* estadoContiene;
    };
    const Caso casos[] = {
        {"wrong password, Abort", StartTls, "otra-clave", Dialogs::Abort, "La dirección de correo y/o la contraseña\r\nno son correctas.",
         " No se envió el correo ", "rechazó el usuario"},
        {"nothing listening, Ignore", Cerrado, nullptr, Dialogs::Ignore, " No hay conexión a internet. Proceso cancelado.",
         "Error al enviar correo", "No se pudo conectar"},
        {"no account anywhere, Abort", NoConfigurado, nullptr, Dialogs::Abort, "Faltan Datos. Verifique su Configuracion",
         "Error al enviar correo", "servidor SMTP"},
        {"no TLS offered, the password is kept", Plano, nullptr, Dialogs::Abort, nullptr, " No se envió el correo. ", "STARTTLS"},
    };
    const ClosedPort cerrado;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM TA_CONFIGURACION; DELETE FROM V_MA_EMAILMOV;");
        descargar();
        answers.reset();
        const quint16 puertos[] = {servidor_->starttlsPort(), servidor_->plainPort(), cerrado.port(), 0};
        if (c.puerto != NoConfigurado) configurarCuenta(puertos[c.puerto], c.clave ? QString::fromUtf8(c.clave) : kClaveSmtp);

        FrmEnviar* w = abrir();
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
        answers.answer(Dialogs::OK);
        answers.answer(c.respuesta);
        if (c.respuesta == Dialogs::Ignore) answers.answer(Dialogs::OK);
        QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
        ASSERT_TRUE(esperarEnvio(w));

        const auto& cajas = answers.shown();
        ASSERT_EQ(cajas.size(), c.respuesta == Dialogs::Ignore ? 3u : 2u);
        // The known numbers have texts of their own; any other shows the error's description.
        EXPECT_EQ(cajas[0].text, c.texto ? QString::fromUtf8(c.texto) : fila("Status").toString());
        EXPECT_EQ(cajas[0].title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(cajas[0].style & 0x70, Dialogs::Critical);
        EXPECT_TRUE(cajas[1].text.startsWith("Ha ocurrido el Siguiente Error (")) << cajas[1].text.toStdString();
        EXPECT_EQ(cajas[1].style & 7, Dialogs::AbortRetryIgnore);
        if (c.respuesta == Dialogs::Ignore) {
            EXPECT_EQ(cajas[2].title, " Error al enviar el amil ");
        }

        EXPECT_TRUE(recibidos().isEmpty());
        EXPECT_FALSE(FrmEnviarEstado::instance().seEnvio);
        EXPECT_TRUE(FrmEnviar::cargada());
        EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled()) << "the window can send again";
        EXPECT_EQ(filas(), 1);
        EXPECT_EQ(fila("Tipo").toString(), "E");
        EXPECT_TRUE(fila("Status").toString().contains(QString::fromUtf8(c.estadoContiene))) << fila("Status").toString().toStdString();
        EXPECT_FALSE(fila("Status").toString().contains(kClaveSmtp));
    }
}

TEST_F(FrmEnviarTest, UnCorreoDePaginaFallidoDicePorQueYDejaLaVentanaConLoEscrito) {
    configurarCuenta(servidor_->starttlsPort(), QStringLiteral("otra-clave"));
    escribirArchivo(QStringLiteral("pagina.htm"), "<html><body><p>Presupuesto</p></body></html>");
    for (const int respuesta : {Dialogs::Ignore, Dialogs::Abort}) {
        SCOPED_TRACE(respuesta);
        seed("DELETE FROM V_MA_EMAILMOV");
        descargar();
        answers.reset();
        FrmEnviarEstado& st = FrmEnviarEstado::instance();
        st.MostrarAntes = true;
        st.ArchivoWeb = archivos.filePath(QStringLiteral("pagina.htm"));
        FrmEnviar* w = abrir();
        TxtFieldsMensaje(w)->setText(QStringLiteral("<p>Presupuesto</p>"));
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        escribir(w, "TxtComen", QStringLiteral("Le adjunto el presupuesto"));
        answers.answer(Dialogs::OK);
        answers.answer(respuesta);
        if (respuesta == Dialogs::Ignore) {
            answers.answer(Dialogs::OK);
            answers.answer(Dialogs::OK);
        }
        QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
        ASSERT_TRUE(esperarEnvio(w));

        const auto& cajas = answers.shown();
        if (respuesta == Dialogs::Ignore) {
            ASSERT_EQ(cajas.size(), 4u);
            EXPECT_EQ(cajas[2].title, " Error al enviar el amil ");
            // The page mail's own box: no icon, the default title, the reason below.
            EXPECT_EQ(cajas[3].text, "El envío del Email falló por las posibles razones:: \r\n" + fila("Status").toString());
            EXPECT_EQ(cajas[3].style, Dialogs::OKOnly);
            EXPECT_TRUE(cajas[3].title.isEmpty());
        } else {
            ASSERT_EQ(cajas.size(), 2u);
        }
        // Ignored or not, a failure leaves the window as the person left it, ready to send again.
        ASSERT_TRUE(FrmEnviar::cargada());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());
        EXPECT_EQ(control<RichTextBox>(w, "TxtComen")->Text(), "Le adjunto el presupuesto");
        EXPECT_EQ(TxtFieldsMensaje(w)->Text(), "<p>Presupuesto</p>") << "the comment is not joined to it twice";
        EXPECT_FALSE(st.seEnvio);
        EXPECT_TRUE(recibidos().isEmpty());
        EXPECT_EQ(filas(), 1);
        EXPECT_TRUE(fila("Status").toString().contains("rechazó el usuario")) << fila("Status").toString().toStdString();
    }
}

TEST_F(FrmEnviarTest, SoloElMensajeQueEsteEnvioRespondeQuedaMarcadoComoRespondido) {
    configurarCuenta(servidor_->starttlsPort());
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('U-1', 'R', 'TXT', 'a@taller.com.ar');"
         "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('', 'R', 'TXT', 'a@taller.com.ar');"
         "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('U''2', 'R', 'TXT', 'b@taller.com.ar');");
    EstadoCorreo::instance().CuentaActual = QStringLiteral("a@taller.com.ar");
    // The mark names the database login, not the application user "ana" that the row of the
    // send names.
    sesion.ConexionPrincipal().User = QStringLiteral("taller");
    struct Caso {
        const char* nombre;
        const char* seleccionado;  // the mailbox's current message
        const char* contesta;      // the message this send answers
        const char* marcados;      // UIDLs of the rows marked afterwards
    };
    const Caso casos[] = {
        {"a message selected in the mailbox is not answered by a new mail", "U-1", "", ""},
        {"a blank answered key marks nothing, not even rows without a key", "", "  ", ""},
        {"the answered message is marked, whatever its account", "U-1", "U'2", "U'2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("UPDATE V_MA_EMAILMOV SET Status = 'TXT', ContestadoPor = NULL WHERE Tipo = 'R'");
        EstadoCorreo::instance().UIDLActual = QString::fromUtf8(c.seleccionado);
        FrmEnviarEstado::instance().UIDLContestado = QString::fromUtf8(c.contesta);
        descargar();
        FrmEnviar* w = abrir();
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        // F2 sends from anywhere in the window; ESC is not the window's key.
        QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_Escape);
        ASSERT_TRUE(FrmEnviar::cargada() && w->isVisible());
        QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
        ASSERT_TRUE(esperarEnvio(w));
        ASSERT_EQ(recibidos().size(), 1);
        EXPECT_TRUE(FrmEnviarEstado::instance().seEnvio);
        EXPECT_EQ(control<QListWidget>(w, "lstStatus")->item(0)->text(), "Mensaje enviado!");
        EXPECT_EQ(scalar("SELECT GROUP_CONCAT(UIDL) FROM V_MA_EMAILMOV WHERE Status = 'HTML'").toString(), QString::fromUtf8(c.marcados));
        EXPECT_EQ(scalar("SELECT GROUP_CONCAT(ContestadoPor) FROM V_MA_EMAILMOV WHERE Status = 'HTML'").toString(),
                  *c.marcados ? "taller" : "");
        EXPECT_EQ(fila("Usuario").toString(), "ana");
        EXPECT_TRUE(FrmEnviarEstado::instance().UIDLContestado.isEmpty()) << "a later send answers nothing by itself";
    }
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(FrmEnviarTest, UnaSeleccionMultipleEnviaUnMensajePorDireccionConElComentarioUnaVez) {
    configurarCuenta(servidor_->starttlsPort());
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C1', 'Alfa SA'), ('C2', 'Beta SRL'), ('C3', 'Gama SA');"
         "INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('C1', 'alfa@example.com'), ('C2', 'beta@example.com'), ('C3', 'gama@example.com');");
    FrmEnviar* w = abrir();
    answers.answerLookup(QStringList{"alfa@example.com", "beta@example.com", "gama@example.com"});
    QTest::mouseClick(control<QPushButton>(w, "CmdConsultar"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(w, "TxtFields_1")->text(), "Seleccion Multiple");
    control<RichTextBox>(w, "TxtFields_3")->setText(QStringLiteral("<p>Novedades</p>"));
    escribir(w, "TxtComen", QStringLiteral("Nota"));
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));

    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 3);
    const QStringList direcciones = {"alfa@example.com", "beta@example.com", "gama@example.com"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mails[i].rcptTos, QStringList{direcciones[i]});
        const QString cuerpo = leer(mails[i]).htmlBody;
        EXPECT_TRUE(cuerpo.startsWith("<p>Novedades</p><br /><br />Nota<BR />")) << cuerpo.toStdString();
    }
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(Para, ',') FROM (SELECT Para FROM V_MA_EMAILMOV ORDER BY ID)").toString(),
              direcciones.join(','));
    EXPECT_EQ(filas(), 3);
    EXPECT_EQ(control<QLineEdit>(w, "TxtFields_1")->text(), "gama@example.com");
    EXPECT_EQ(control<RichTextBox>(w, "TxtFields_3")->Text(), "Nota\n\n\n<p>Novedades</p>");
    EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());
    EXPECT_TRUE(answers.shown().size() == 1u && answers.shown()[0].kind == "lookup") << "no box after a multiple send";
}

TEST_F(FrmEnviarTest, UnMensajeEscritoVaComoHtmlConLosArchivosBuscadosYElModoTerminaConElEnvio) {
    configurarCuenta(servidor_->starttlsPort());
    escribirArchivo(QStringLiteral("uno.txt"), "uno");
    escribirArchivo(QStringLiteral("dos.txt"), "dos");
    FrmEnviarEstado::instance().EnvioManual = true;
    FrmEnviar* w = abrir();
    EXPECT_TRUE(control<RichTextBox>(w, "TxtFields_3")->isVisible());
    EXPECT_FALSE(control<RichTextBox>(w, "TxtComen")->isVisible());
    EXPECT_FALSE(control<EngineHost>(w, "WebBrowser1")->isVisible());

    answers.answerFile(archivos.filePath(QStringLiteral("uno.txt")));
    answers.answerFile(archivos.filePath(QStringLiteral("dos.txt")));
    answers.answerFile(std::nullopt);
    answers.answer(Dialogs::OK);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(control<QPushButton>(w, "cmdBrowse"), Qt::LeftButton);
    EXPECT_EQ(answers.last().title, "Error") << "a cancelled browse is told, and changes nothing";
    EXPECT_EQ(control<QLineEdit>(w, "txtAttach")->text(),
              archivos.filePath(QStringLiteral("uno.txt")) + ";" + archivos.filePath(QStringLiteral("dos.txt")));

    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    escribir(w, "TxtFields_3", QStringLiteral("Hola"));
    QTest::keyClick(control<QWidget>(w, "TxtFields_3"), Qt::Key_Return);
    QTest::keyClicks(control<QWidget>(w, "TxtFields_3"), QStringLiteral("Chau & <cia>"));
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));

    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = leer(mails[0]);
    EXPECT_TRUE(m.htmlBody.startsWith("<HTML><BODY>Hola<BR>\nChau &amp; &lt;cia&gt;</BODY></HTML>\n<BR /><BR /><BR />"))
        << m.htmlBody.toStdString();
    ASSERT_EQ(m.attachments.size(), 2);
    EXPECT_EQ(m.attachments[1].data(), "dos");
    EXPECT_FALSE(FrmEnviarEstado::instance().EnvioManual) << "every send ends the typed mode";
    EXPECT_TRUE(FrmEnviar::cargada()) << "only a page mail unloads the window";
}

TEST_F(FrmEnviarTest, UnDestinatarioEnBlancoNoEnviaNiRegistraNada) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviar* w = abrir();
    escribir(w, "TxtFields_1", QStringLiteral("   "));
    answers.answer(Dialogs::OK);
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));
    EXPECT_EQ(answers.last().text, "Debe informar la cuenta del destinatario");
    EXPECT_EQ(answers.last().title, "Aviso al Operador");

    // The multiple mode typed by hand, with no address chosen: nothing to send, and silently.
    answers.reset();
    control<QLineEdit>(w, "TxtFields_1")->clear();
    escribir(w, "TxtFields_1", QStringLiteral("seleccion multiple"));
    QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(w));
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());

    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(filas(), 0);
}

TEST_F(FrmEnviarTest, LaVentanaAtiendeAlUsuarioMientrasElServidorTardaEnResponder) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviar* w = abrir();
    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
    auto* servicio = w->findChild<ServicioEnvio*>();
    ASSERT_NE(servicio, nullptr);
    QSignalSpy fin(servicio, &ServicioEnvio::terminado);

    alEsperarElServidor([&] {
        EXPECT_TRUE(fin.isEmpty()) << "the send is still waiting for the server";
        EXPECT_FALSE(control<QPushButton>(w, "cmdSend")->isEnabled());
        EXPECT_TRUE(control<QListWidget>(w, "lstStatus")->item(0)->text().startsWith("Enviando el mensaje por 127.0.0.1:"));
        // The person goes on: types, picks an option, and presses F2 again.
        escribir(w, "TxtFields_2", QStringLiteral(" urgente"));
        EXPECT_EQ(control<QLineEdit>(w, "TxtFields_2")->text(), "Aviso urgente");
        QTest::mouseClick(control<QRadioButton>(w, "OptArriba"), Qt::LeftButton);
        EXPECT_TRUE(control<QRadioButton>(w, "OptArriba")->isChecked());
        QTest::keyClick(control<QWidget>(w, "TxtFields_2"), Qt::Key_F2);
    });
    // Clicked from the event loop, as a person clicks; the end comes as a signal.
    QTimer::singleShot(0, w, [w] { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSend")), Qt::LeftButton); });
    ASSERT_TRUE(fin.wait(60000));
    EXPECT_TRUE(esperoElServidor());
    ASSERT_EQ(fin.size(), 1) << "F2 during the send started no second one";
    const auto resultado = fin.at(0).at(0).value<ResultadoEnvio>();
    EXPECT_TRUE(resultado.enviado);
    EXPECT_FALSE(resultado.abandonado);

    // What went out and what was recorded is the message as it was when the send began.
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(leer(mails[0]).subject, "Aviso");
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(fila("Asunto").toString(), "Aviso");
    EXPECT_EQ(fila("Status").toString(), "OK");
    EXPECT_EQ(control<QLineEdit>(w, "TxtFields_2")->text(), "Aviso urgente") << "what the person typed is kept";
    EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());
    EXPECT_EQ(control<QListWidget>(w, "lstStatus")->item(0)->text(), "Mensaje enviado!");
    EXPECT_TRUE(answers.shown().empty());
}

// Closed during its send, the window goes at once and the send goes on without it, to its
// record (the next "Manual" gets a fresh window); its end is told where the window would have
// told it: a plain success is not (this window confirms none), a refusal is, naming its message.
TEST_F(FrmEnviarTest, CerrarLaVentanaDuranteElEnvioLaDescargaYElEnvioSigueSolo) {
    struct Caso {
        const char* para;
        bool llega;
        const char* aviso;  // the box at its end; "" none
    };
    const Caso casos[] = {
        {"cliente@example.com", true, ""},
        {"lento-rechazado@example.com", false,
         "No se envió «Aviso» a lento-rechazado@example.com: El servidor SMTP 127.0.0.1:"},
    };
    configurarCuenta(servidor_->starttlsPort());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.para);
        answers.reset();
        FrmEnviar* w = abrir();
        QPointer<FrmEnviar> ventana(w);
        escribir(w, "TxtFields_1", QString::fromLatin1(c.para));
        escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
        QSignalSpy fin(w->findChild<ServicioEnvio*>(), &ServicioEnvio::terminado);
        alEsperarElServidor([&] {
            QTest::mouseClick(control<QPushButton>(w, "cmdExit"), Qt::LeftButton);
            EXPECT_FALSE(FrmEnviar::cargada()) << "closed at once, holding no send";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(ventana.isNull());
            if (*c.aviso) answers.answer(Dialogs::OK);
        });
        QTimer::singleShot(
            0, w, [w] { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSend")), Qt::LeftButton); });
        ASSERT_TRUE(fin.wait(60000));
        EXPECT_TRUE(esperoElServidor());
        EXPECT_TRUE(esperarEnvios());

        EXPECT_EQ(recibidos().size(), c.llega ? 1 : 0);
        EXPECT_EQ(fila("Para").toString(), QString::fromLatin1(c.para)) << "recorded, sent or not";
        if (c.llega) {
            EXPECT_EQ(fila("Status").toString(), "OK");
            EXPECT_TRUE(answers.shown().empty());
            continue;
        }
        EXPECT_TRUE(fila("Status").toString().contains("rechazó el destinatario"))
            << fila("Status").toString().toStdString();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(answers.last().text.startsWith(QString::fromUtf8(c.aviso))) << answers.last().text.toStdString();
        EXPECT_EQ(answers.last().style & 0x70, Dialogs::Critical);
    }
}

// A sent reply that quoted 399 cells each spanning 500 rows, resent from the history: the page
// is laid out by the browser engine, in its own processes, so the window's thread spends little
// on it (Qt's rich text took 15 s of it).
TEST_F(FrmEnviarTest, UnaPaginaDeCeldasQueAbarcanQuinientasFilasSeMuestraEnElMotorSinRetenerLaVentana) {
    // The engine started first: its start is no cost of the page.
    EngineHost previo(EngineHost::Uso::Lectura);
    escribirArchivo(QStringLiteral("hola.htm"), "<p>Hola</p>");
    previo.show();
    previo.mostrar(QUrl::fromLocalFile(archivos.filePath(QStringLiteral("hola.htm"))), QString());
    ASSERT_TRUE(esperarQue([&] { return previo.paginaEnPantalla(); }, kEsperaMotorMs));

    QByteArray pagina = "<html><body><table>";
    for (int i = 0; i < 399; ++i) pagina += "<tr><td rowspan=500>celda</td></tr>";
    pagina += "</table><p>Fin de la respuesta</p></body></html>";
    escribirArchivo(QStringLiteral("respuesta.htm"), pagina);
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.MostrarAntes = true;
    st.ArchivoWeb = archivos.filePath(QStringLiteral("respuesta.htm"));
    const qint64 antes = cpuUsuarioHiloNs();
    FrmEnviar* w = abrir();
    auto* host = control<EngineHost>(w, "WebBrowser1");
    ASSERT_TRUE(esperarQue([&] { return host->paginaEnPantalla(); }, kEsperaMotorMs));
    const qint64 cpu = cpuUsuarioHiloNs() - antes;
    ASSERT_NE(host->vista(), nullptr) << "shown by the engine";
    const QString texto = esperarRespuesta<QString>(
        [host](std::function<void(const QString&)> listo) { host->leerTexto(std::move(listo)); });
    EXPECT_TRUE(texto.contains(QStringLiteral("Fin de la respuesta"))) << texto.left(200).toStdString();
    EXPECT_LT(cpu, 1000000000LL) << cpu / 1000000 << " ms";
}

// The window's two boxes take a paste of any size as every box does: held apart, with the
// part typed under it open. What goes out is the paste and the keys after it, whole, the keys on
// the next line and no blank line between.
TEST_F(FrmEnviarTest, UnPegadoDeDosMegasEnElComentarioOElMensajeSaleEnteroConLoTecleadoDespues) {
    configurarCuenta(servidor_->starttlsPort());
    QStringList renglones;
    for (int i = 0; i < 140000; ++i) renglones << QStringLiteral("renglon-%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString pegado = renglones.join(QLatin1Char('\n'));
    ASSERT_GT(pegado.size(), 2000000);
    struct Caso {
        const char* nombre;
        bool manual;  // "Manual": the message is typed; else the comment beside the page
        const char* caja;
        const char* salto;  // how the body writes each line break of the box
    };
    const Caso casos[] = {
        {"el mensaje de \"Manual\"", true, "TxtFields_3", "<BR>\n"},
        {"el comentario", false, "TxtComen", "<br />"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        descargar();
        FrmEnviarEstado::instance().EnvioManual = c.manual;
        FrmEnviar* w = abrir();
        auto* caja = control<RichTextBox>(w, c.caja);
        ASSERT_TRUE(caja->isVisible());
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        QGuiApplication::clipboard()->setText(pegado);
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(caja->isPasteHeld()) << "too long to lay out: held apart";
        QTest::keyClicks(caja, QStringLiteral("Saludos"));
        EXPECT_TRUE(caja->Text() == pegado + QStringLiteral("\nSaludos"));
        QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
        ASSERT_TRUE(esperarEnvio(w));

        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const QString salto = QString::fromUtf8(c.salto);
        const QString esperado = renglones.join(salto) + salto + QStringLiteral("Saludos");
        const QString cuerpo = leer(mails[0]).htmlBody;
        EXPECT_TRUE(cuerpo.contains(esperado))
            << cuerpo.left(200).toStdString() << " ... " << cuerpo.right(400).toStdString();
    }
    EXPECT_TRUE(answers.shown().empty());
}

// One address of the list refused: the others get the message, the status list and one box at
// the end say who did and who did not and why, and F2 again sends to the refused one alone. F2 to
// one who has the message already asks first.
TEST_F(FrmEnviarTest, UnaSeleccionMultipleConUnRechazoDiceAQuienNoSeEnvioYElSegundoF2SoloLeEnvia) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviar* w = abrir();
    const QStringList lista = {"alfa@example.com", "rechazado@example.com", "gama@example.com"};
    EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()} + lista;
    escribir(w, "TxtFields_1", QStringLiteral("Seleccion Multiple"));
    escribir(w, "TxtComen", QStringLiteral("Nota"));
    const auto rechazo = [&] {
        answers.answer(Dialogs::OK);
        answers.answer(Dialogs::Ignore);
        answers.answer(Dialogs::OK);
    };
    rechazo();
    answers.answer(Dialogs::OK);
    QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
    ASSERT_TRUE(esperarEnvio(w));

    QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"alfa@example.com"});
    EXPECT_EQ(mails[1].rcptTos, QStringList{"gama@example.com"});
    auto* estado = control<QListWidget>(w, "lstStatus");
    QStringList lineas;
    for (int i = 0; i < estado->count(); ++i) lineas << estado->item(i)->text();
    EXPECT_TRUE(lineas.contains("Enviado a: alfa@example.com; gama@example.com")) << lineas.join('|').toStdString();
    EXPECT_TRUE(lineas.contains("No se envió a: rechazado@example.com")) << lineas.join('|').toStdString();
    ASSERT_EQ(answers.shown().size(), 4u);
    const QString resumen = answers.last().text;
    EXPECT_EQ(answers.last().title, "Estado de envío");
    EXPECT_TRUE(
        resumen.startsWith("El mensaje se envió a:\r\n- alfa@example.com\r\n- gama@example.com\r\n\r\n"
                           "No se envió a:\r\n- rechazado@example.com: El servidor SMTP "))
        << resumen.toStdString();
    EXPECT_TRUE(resumen.contains("rechazó el destinatario rechazado@example.com")) << resumen.toStdString();
    EXPECT_EQ(control<QLineEdit>(w, "TxtFields_1")->text(), "rechazado@example.com");
    EXPECT_EQ(control<RichTextBox>(w, "TxtComen")->Text(), "Nota");
    EXPECT_EQ(filas(), 3);
    EXPECT_EQ(
        scalar("SELECT GROUP_CONCAT(Para, ',') FROM (SELECT Para FROM V_MA_EMAILMOV WHERE Status = 'OK' ORDER BY ID)")
            .toString(),
        "alfa@example.com,gama@example.com")
        << "each recipient reached has its sent row";

    answers.reset();
    rechazo();
    QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
    ASSERT_TRUE(esperarEnvio(w));
    EXPECT_TRUE(recibidos().isEmpty()) << "nobody who got it gets it again";
    EXPECT_EQ(filas(), 4);
    EXPECT_EQ(fila("Para").toString(), "rechazado@example.com");
    EXPECT_EQ(answers.shown().size(), 3u) << "the refusal's own boxes, and no question: it never got it";

    // Back to one who has it: asked by name, and "No" sends nothing.
    answers.reset();
    answers.answer(Dialogs::No);
    control<QLineEdit>(w, "TxtFields_1")->selectAll();
    escribir(w, "TxtFields_1", QStringLiteral("Gama@example.com"));
    QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
    ASSERT_TRUE(esperarEnvio(w));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, "Este mensaje ya se envió a Gama@example.com. ¿Enviarlo otra vez?");
    EXPECT_EQ(answers.last().style & 7, Dialogs::YesNo);
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(filas(), 4);
}

// Another workstation holds the database's write lock while a reply is sent: the message goes
// out at once, and the answered mark and the record wait for their turn with the window
// painting, a line saying so and a way to give up. A wait given up asks nothing: the mail went,
// the end says what is not written yet, and that is written once the database takes it.
TEST_F(FrmEnviarTest, UnaRespuestaMientrasOtroProgramaGrabaSaleYSuRegistroEsperaSinRetenerLaVentana) {
    configurarCuenta(servidor_->starttlsPort());
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('U-1', 'R', 'TXT', 'a@taller.com.ar')");
    KeptWrites::instance().firstPauseMs = 50;
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    struct Caso {
        const char* nombre;
        bool cancelar;  // "Cancelar" on the answered mark's wait
    };
    const Caso casos[] = {
        {"the other program commits: both are written", false},
        {"given up: told at the end, the mark kept and written later", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("UPDATE V_MA_EMAILMOV SET Status = 'TXT' WHERE Tipo = 'R'; DELETE FROM V_MA_EMAILMOV WHERE Tipo = 'E'");
        answers.reset();
        descargar();
        FrmEnviarEstado::instance().UIDLContestado = QStringLiteral("U-1");
        FrmEnviar* w = abrir();
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        ASSERT_TRUE(otro.tomar());
        QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
        ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) != nullptr; }, 60000));
        EXPECT_EQ(recibidos().size(), 1) << "sent before the record";
        EXPECT_TRUE(textoDeEspera(esperaDeEscritura(w)).startsWith("Esperando para grabar"));
        EXPECT_TRUE(elBucleAtiende()) << "the window's event loop turns meanwhile";
        EXPECT_EQ(filas(), 1) << "nothing written while it waits";
        if (c.cancelar) {
            QPointer<WriteWait> marca = esperaDeEscritura(w);
            cancelarEspera(marca);
            ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) != nullptr && esperaDeEscritura(w) != marca; }))
                << "the record waits in turn";
            EXPECT_TRUE(answers.shown().empty()) << "nothing asked: the mail went";
            answers.answer(Dialogs::OK);  // the end says what was not completed
        }
        EXPECT_TRUE(otro.soltar());
        ASSERT_TRUE(esperarEnvio(w));
        EXPECT_EQ(esperaDeEscritura(w), nullptr);
        EXPECT_EQ(filas(), 2);
        EXPECT_EQ(fila("Status").toString(), "OK");
        ASSERT_EQ(answers.shown().size(), c.cancelar ? 1u : 0u);
        if (c.cancelar) {
            EXPECT_TRUE(answers.last().text.startsWith("El mensaje se envió, pero no se pudo completar"))
                << answers.last().text.toStdString();
            EXPECT_TRUE(answers.last().text.contains("marca de contestado")) << answers.last().text.toStdString();
            // The window knows the message went: F2 asks first, and "No" sends nothing.
            answers.answer(Dialogs::No);
            QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
            ASSERT_TRUE(esperarEnvio(w));
            EXPECT_EQ(answers.last().text, "Este mensaje ya se envió a cliente@example.com. ¿Enviarlo otra vez?");
            EXPECT_TRUE(recibidos().isEmpty());
        }
        EXPECT_TRUE(esperarQue([] { return KeptWrites::instance().count() == 0; }, 60000));
        EXPECT_EQ(scalar("SELECT Status FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), "HTML");
    }
}

// The window's boxes come once its write is over: while "Mensaje enviado correctamente" or the
// failure's box stays open, another workstation writes at once (a box shown inside the write
// would hold the database's lock for as long as it stays open).
TEST_F(FrmEnviarTest, SusCuadrosSeMuestranConLaBaseLibre) {
    configurarCuenta(servidor_->starttlsPort());
    struct Caso {
        const char* para;
        std::vector<int> antes;  // the answers before the box held open
        const char* retenido;    // the box held open
    };
    const Caso casos[] = {
        {"cliente@example.com", {}, "Mensaje enviado correctamente"},
        // The server's refusal (its box, then Ignore): told after the failed send is recorded.
        {"rechazado@example.com", {Dialogs::OK, Dialogs::Ignore}, "rechazado@example.com"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.para);
        answers.reset();
        descargar();
        FrmEnviarEstado::instance().MostrarAntes = true;
        FrmEnviar* w = abrir();
        escribir(w, "TxtFields_1", QString::fromUtf8(c.para));
        const int filasAntes = filas();
        for (const int a : c.antes) answers.answer(a);
        bool otraEstacionGrabo = false;
        int filasConLaCajaAbierta = -1;
        // The boxes before it (the refusal's, at the transmission) pass; the one after the write
        // is held open while another workstation tries to write.
        std::function<bool()> retener = [&] {
            if (answers.shown().size() <= c.antes.size()) {
                answers.holdNextBox(retener);
                return true;
            }
            // One short try, as a workstation that does not wait: the lock is free or it is not.
            try {
                Transaction otra(db, [] { return false; });
                db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET Asunto = Asunto WHERE 1 = 0"));
                otra.commit();
                otraEstacionGrabo = true;
            } catch (const DbFailure&) {}
            filasConLaCajaAbierta = filas();
            return true;
        };
        answers.holdNextBox(retener);
        answers.answer(Dialogs::OK);
        if (c.antes.size() > 0) answers.answer(Dialogs::OK);  // why it failed, for a page mail
        QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
        ASSERT_TRUE(esperarEnvio(w));
        ASSERT_EQ(answers.shown().size(), c.antes.size() + (c.antes.empty() ? 1u : 2u));
        const auto& retenida = answers.shown()[c.antes.size()];
        EXPECT_TRUE(retenida.text.contains(QString::fromUtf8(c.retenido))) << retenida.text.toStdString();
        EXPECT_TRUE(otraEstacionGrabo) << "the database's lock is free while the box is open";
        EXPECT_EQ(filasConLaCajaAbierta, filasAntes + 1) << "the send is recorded before its box";
    }
}

// A send given up at its error box is still recorded, in the write turn like every write of the
// window: while another workstation holds the lock the window paints and says it waits, and the
// row's key is chosen once the lock is its own (a row the other workstation stored meanwhile
// under that key does not make it fail).
TEST_F(FrmEnviarTest, UnEnvioAbandonadoSeRegistraEnSuTurnoConUnaClaveElegidaDentro) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviar* w = abrir();
    escribir(w, "TxtFields_1", QStringLiteral("rechazado@example.com"));
    std::optional<Transaction> otra;
    otra.emplace(db);
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::Abort);
    QTest::keyClick(control<QWidget>(w, "TxtFields_1"), Qt::Key_F2);
    ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(w) != nullptr; }, 60000)) << "the record waits its turn";
    EXPECT_TRUE(elBucleAtiende());
    EXPECT_EQ(answers.shown().size(), 2u);
    // The key the row would take at this second, stored by the other workstation first.
    const QString clave = QStringLiteral("E2024030510203020242030");
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status) VALUES (?, 'E', 'OK')"), {clave});
    otra->commit();
    otra.reset();
    ASSERT_TRUE(esperarEnvio(w));
    EXPECT_EQ(esperaDeEscritura(w), nullptr);
    EXPECT_TRUE(recibidos().isEmpty());
    ASSERT_EQ(filas(), 2);
    EXPECT_EQ(fila("UIDL").toString(), clave + QStringLiteral("-2"));
    EXPECT_EQ(fila("Para").toString(), "rechazado@example.com");
    EXPECT_TRUE(fila("Status").toString().contains("rechazado@example.com")) << fila("Status").toString().toStdString();
    EXPECT_FALSE(FrmEnviarEstado::instance().seEnvio);
    EXPECT_EQ(answers.shown().size(), 2u) << "nothing more told: the person gave up";
}

}  // namespace
