// The composer's address completion from the contacts, the attachments chosen through "..."
// and sent, and the hidden "Cargar Imagen", driven as a person drives them.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

#include "ComposerTest.h"
#include "dialogs/Dialogs.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/ArchivoDeUrl.h"
#include "richtext/RichTextBox.h"

namespace {

// Drives the composer window by keyboard and mouse and checks what it lists, inserts and sends.
// The setup seeds the contacts; each test that needs one opens the window, and the answers object
// stands in for the person at each dialog, so an answer has to be queued before the click or key
// that raises its box. Files are written under the fixture's temporary folder, and mail is read
// back from the test SMTP server. The last test needs no window and checks how a file name is
// taken out of an address.
class CompletadoYAdjuntosTest : public ComposerTest {
protected:
    // The base setup can skip or fail without stopping this function, so it returns before seeding
    // a database that may not be there.
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Out of name order on purpose; one without a name, one without an address.
        seed("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES "
             "(1, 'Mario Gómez', 'mario@example.com'), (2, 'mariana López', 'mariana@example.com'), "
             "(3, 'MAXI Pérez', 'maxi@example.com'), (4, 'Ana Martínez', 'ana@example.com'), "
             "(5, 'Fez Díaz', 'fez@example.com'), (6, NULL, 'nadie@example.com'), (7, 'Mala Dirección', NULL);");
    }
    // Keyboard focus is only given in an active window, so tests that check hasFocus open it
    // through here. Returns null when the composer did not open; callers assert on that first.
    FrmEnviarAlternativo* abrirActivo() {
        FrmEnviarAlternativo* w = abrir(nuevo());
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    static QStringList entradas(QListWidget* lista) {
        QStringList nombres;
        for (int i = 0; i < lista->count(); ++i) nombres << lista->item(i)->text();
        return nombres;
    }
    // Creates the missing folders too. The file is flushed and closed when f goes out of scope on
    // return, so the caller gets the path of a complete file.
    QString archivo(const QString& relativo, const QByteArray& contenido) {
        const QString ruta = archivos.filePath(relativo);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
};

TEST_F(CompletadoYAdjuntosTest, LaListaMuestraLosContactosCuyoNombreEmpiezaComoElPatronTecleado) {
    FrmEnviarAlternativo* w = abrirActivo();
    ASSERT_NE(w, nullptr);
    auto* lista = control<QListWidget>(w, "List3");
    EXPECT_FALSE(lista->isVisible());
    // Sorted ignoring case: "mariana" comes before "Mario" because they first differ at a and o,
    // and MAXI follows because x sorts after r. "Mala Dirección" also starts with "ma" but has no
    // address, so it is not listed.
    const QStringList ma = {"mariana López", "Mario Gómez", "MAXI Pérez"};
    struct Paso {
        const char* campo;
        const char16_t* texto;
        QStringList esperado;  // empty: the list hidden and empty
    };
    // The steps share one window, so each empty expectation that follows a filled list also checks
    // that the list is cleared. "*ez" is expected to give only Fez Díaz although "Mario Gómez"
    // ends in ez as well: this fits a pattern compared with as many leading characters as were
    // typed, "Fez" against "*ez". "[" and "ma[" are unfinished patterns and match nothing.
    const Paso pasos[] = {
        {"TxtFields_1", u"ma", ma},
        {"TxtFields_1", u"MA", ma},
        {"TxtFields_2", u"Hola", {}},
        {"TxtFields_1", u"*ez", {"Fez Díaz"}},
        {"TxtFields_1", u"?", {"Ana Martínez", "Fez Díaz", "mariana López", "Mario Gómez", "MAXI Pérez"}},
        {"TxtFields_1", u"mario@example.com;", {}},
        {"TxtFields_1", u"[", {}},
        {"TxtFields_1", u"ma[", {}},
        {"TxtFields_1", u"m", ma},
        {"TxtFields_1", u"", {}},
    };
    for (const Paso& p : pasos) {
        const QString texto = QString::fromUtf16(p.texto);
        SCOPED_TRACE(std::string(p.campo) + " " + texto.toStdString());
        escribir(w, p.campo, texto);
        EXPECT_EQ(control<QLineEdit>(w, p.campo)->text(), texto) << "the typed text stays as typed";
        EXPECT_EQ(entradas(lista), p.esperado);
        EXPECT_EQ(lista->isVisible(), !p.esperado.isEmpty());
    }
    // Each entry carries its contact's address.
    escribir(w, "TxtFields_1", QStringLiteral("Ana"));
    // Stops here on an empty list, where item(0) would be null.
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->data(Qt::UserRole).toString(), "ana@example.com");
    // No message box came up in any step, the unfinished patterns included.
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(CompletadoYAdjuntosTest, AbajoEntraALaListaYEnterDejaSoloLaDireccion) {
    FrmEnviarAlternativo* w = abrirActivo();
    ASSERT_NE(w, nullptr);
    auto* para = control<QLineEdit>(w, "TxtFields_1");
    auto* lista = control<QListWidget>(w, "List3");
    // Down with nothing listed stays in the box.
    escribir(w, "TxtFields_1", QStringLiteral("zz"));
    QTest::keyClick(para, Qt::Key_Down);
    EXPECT_TRUE(para->hasFocus());

    escribir(w, "TxtFields_1", QStringLiteral("mari"));
    // Fixes the order the keys below depend on: Mario has to be the second row.
    ASSERT_EQ(entradas(lista), QStringList({"mariana López", "Mario Gómez"}));
    QTest::keyClick(para, Qt::Key_Down);
    EXPECT_TRUE(lista->hasFocus());
    EXPECT_EQ(lista->currentRow(), 0);
    // Goes from row 0 to row 1, so the address taken must be Mario's and not simply the first one.
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    // The address replaces the typed "mari" altogether; the contact's name is not kept.
    EXPECT_EQ(para->text(), "mario@example.com");
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(control(w, "WebBrowser1")->hasFocus());
    EXPECT_TRUE(answers.shown().empty());
}

// The road: the composer as the mailbox's "Manual" opens it completes from the contacts, takes
// its attachments through "..." and sends them as they are on disk.
TEST_F(CompletadoYAdjuntosTest, ManualCompletaAdjuntaPorElBotonYEnviaLosArchivosTalCual) {
    configurarCuenta(servidor_->starttlsPort());
    static const char crudo[] = "%PDF-1.4\n\x00\x01\xff binario\r\n";
    // The length is passed because the data holds a zero byte, at which a plain C string would
    // end. Subtracting 1 drops only the literal's own terminator, leaving 22 bytes.
    const QByteArray pdf(crudo, sizeof crudo - 1);
    const QString a = archivo(QStringLiteral("Docs/a.pdf"), pdf);
    // Spaces in the name and 3000 bytes that are not valid UTF-8, so any text conversion on the
    // way would show.
    const QString b = archivo(QStringLiteral("Docs/b y c.xls"), QByteArray(3000, '\x9c'));
    const QString c = archivo(QStringLiteral("Otra/c.txt"), QByteArray("línea\n"));
    FrmEnviarAlternativo* w = abrirActivo();
    ASSERT_NE(w, nullptr);
    auto* adjunto = control<QLineEdit>(w, "txtAttach");
    auto* examinar = control<QPushButton>(w, "cmdBrowse");

    answers.answerFiles({a, b});
    QTest::mouseClick(examinar, Qt::LeftButton);
    EXPECT_EQ(adjunto->text(), a + ";" + b);
    answers.answerFile(c);
    QTest::mouseClick(examinar, Qt::LeftButton);
    // A later choice is added after the earlier ones with a semicolon; it does not replace them.
    EXPECT_EQ(adjunto->text(), a + ";" + b + ";" + c);
    answers.answerFile(std::nullopt);
    QTest::mouseClick(examinar, Qt::LeftButton);
    EXPECT_EQ(adjunto->text(), a + ";" + b + ";" + c) << "a cancel leaves the box";
    ASSERT_EQ(answers.shown().size(), 3u) << "and shows nothing";
    for (const auto& s : answers.shown()) {
        EXPECT_EQ(s.kind, "files");
        EXPECT_EQ(s.title, "Select File Attachment(s)");
    }

    escribir(w, "TxtFields_1", QStringLiteral("fez"));
    QTest::keyClick(control(w, "TxtFields_1"), Qt::Key_Down);
    // The keypad's Enter, where the previous test uses Return: both take the entry.
    QTest::keyClick(control(w, "List3"), Qt::Key_Enter);
    escribir(w, "TxtFields_2", QStringLiteral("Documentos"));
    // Queued before F2 for the box that confirms the send.
    answers.answer(Dialogs::OK);
    enviarConF2(w);

    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"fez@example.com"});
    const ParsedMessage m = leer(mails[0]);
    // An assert, since the loop below indexes three attachments.
    ASSERT_EQ(m.attachments.size(), 3);
    const QString rutas[] = {a, b, c};
    const QByteArray datos[] = {pdf, QByteArray(3000, '\x9c'), QByteArray("línea\n")};
    for (int i = 0; i < 3; ++i) {
        // Attachments keep the order they were chosen in and carry the bare file name, without the
        // folder.
        EXPECT_EQ(m.attachments[i].fileName(), QFileInfo(rutas[i]).fileName());
        EXPECT_EQ(m.attachments[i].data(), datos[i]);
    }
}

TEST_F(CompletadoYAdjuntosTest, CargarImagenLaPoneEnElTextoSinTocarElPortapapeles) {
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    // Put there before any image is loaded, so that an insertion passing through the clipboard
    // would be caught by the check at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("lo que el usuario copió"));
    QImage rojo(4, 3, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    const QString ruta = archivos.filePath(QStringLiteral("firma.png"));
    ASSERT_TRUE(rojo.save(ruta, "PNG"));
    // Has an image's extension but plain text inside, so it can be opened yet not decoded.
    const QString roto = archivo(QStringLiteral("roto.png"), "no soy una imagen");

    auto* texto = control<RichTextBox>(w, "TxtMensaje");
    texto->setText(QStringLiteral("Saludos"));
    texto->moveCursor(QTextCursor::End);
    // A cancel and an unreadable file leave the box as it was.
    answers.answerFile(std::nullopt);
    // Called directly because the button is hidden and cannot be clicked.
    w->CmdCargarImg_Click();
    answers.answerFile(roto);
    answers.answer(Dialogs::OK);
    w->CmdCargarImg_Click();
    // Two file dialogs and one error box: the cancel adds no message.
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown()[0].title, "Insertar imagen");
    EXPECT_EQ(answers.last().text, "Error 481 Imagen no válida");
    EXPECT_EQ(texto->toPlainText(), "Saludos");

    answers.answerFile(ruta);
    w->CmdCargarImg_Click();
    QStringList imagenes;
    // An inserted image is a fragment with an image format, so every block's fragments are walked
    // to collect the image names.
    for (QTextBlock blq = texto->document()->begin(); blq.isValid(); blq = blq.next())
        for (auto it = blq.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) imagenes << it.fragment().charFormat().toImageFormat().name();
    ASSERT_EQ(imagenes.size(), 1);
    const QImage puesta =
        texto->document()->resource(QTextDocument::ImageResource, QUrl(imagenes[0])).value<QImage>();
    // Both sides are brought to RGB32, so pixels are compared and not storage formats.
    EXPECT_EQ(puesta.convertToFormat(QImage::Format_RGB32), rojo);
    // Only the start is compared, because the image itself adds a placeholder character to the
    // plain text.
    EXPECT_TRUE(texto->toPlainText().startsWith("Saludos"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lo que el usuario copió");
    EXPECT_FALSE(control(w, "CmdCargarImg")->isVisible()) << "the button stays hidden";
}

TEST(NombreArchivoDeUrlTest, LosNombresDeLasImagenesSalenDeSuDireccion) {
    EXPECT_EQ(ArchivoDeUrl(QStringLiteral("file:///C:/Mis%20Imagenes/logo+azul.jpg")), "logo_azul.jpg");
    // Decoded once, %25 becomes % and "a%20b" is left; a second decoding would give "a b".
    QString valor = QStringLiteral("a%2520b");
    EXPECT_EQ(GetStringFile(valor, false), "a%20b");
    // A bare name with no path before it yields an empty result.
    EXPECT_TRUE(ArchivoDeUrl(QStringLiteral("logo.jpg")).isEmpty());
}

}  // namespace
