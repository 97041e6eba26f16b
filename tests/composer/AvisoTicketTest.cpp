// The ticket-opened notice as the mailbox hands it over (EnviarMailAutomatico), to the real SMTP
// server: sent only when the user's key asks for it, to the message's one sender, from
// "TICKETS | ZIZADUZADAZ", with the notice's lines and the customer's message as text.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ComposerTest.h"
#include "dialogs/Dialogs.h"
#include "mailbox/GeneradorOT.h"

namespace {

// Each case calls EnviarMailAutomatico, waits for the send to end, and checks both the mails the
// server received and the boxes recorded in answers. The first test varies the user's key and
// keeps the address; the second keeps the key at SI and varies the address. Cases within a test
// share the server, the configuration table and the recorded boxes, so what one leaves behind must
// be cleared before the next is judged.
class AvisoTicketTest : public ComposerTest {};

TEST_F(AvisoTicketTest, ElAvisoSaleSoloCuandoLaClaveDelUsuarioLoPide) {
    configurarCuenta(servidor_->starttlsPort());
    struct Caso {
        const char* titulo;
        const char* valor;  // nullptr: no key
        bool sale;
    };
    // Only a missing key, a blank one or a "no" in either case, with or without spaces around it,
    // stops the notice; other text such as "cuando pueda" counts as yes.
    const std::vector<Caso> casos = {
        {"SI", "SI", true},     {"otro texto", "cuando pueda", true}, {"NO", "NO", false},
        {"no", " no ", false}, {"en blanco", "   ", false},            {"sin clave", nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Without this the last case, which writes no key, would run with the blank one of the
        // case before it.
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MAILAUTOMATICAOT_ANA'"));
        if (c.valor) guardar(QStringLiteral("MAILAUTOMATICAOT_ana"), QString::fromLatin1(c.valor), QStringLiteral("texto aux"));
        // An answer is queued only where a box is due; a case that sends nothing must also show
        // nothing.
        if (c.sale) answers.answer(Dialogs::OK);
        // The spaces around the address are deliberate: the envelope checked below must hold it
        // without them.
        EnviarMailAutomatico(QStringLiteral(" cliente@example.com "), QStringLiteral("000100000017A"),
                             QStringLiteral("La impresora no anda"));
        esperarEnvioDeLaVentana();
        // Holds for both outcomes: no composer window stays loaded, whether or not the notice went
        // out.
        EXPECT_FALSE(FrmEnviarAlternativo::cargada());
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), c.sale ? 1 : 0);
        if (!c.sale) {
            EXPECT_TRUE(answers.shown().empty());
            continue;
        }
        // The notice's window went at once: its send ended on its own, and says which.
        EXPECT_EQ(
            answers.shown().back().text,
            QStringLiteral("Mensaje enviado correctamente: «Ticket 000100000017A iniciado.» a cliente@example.com."));
        EXPECT_EQ(answers.shown().back().title, QStringLiteral("Estado de envío"));
        // Clears the success box, since the next case may have to prove that none was shown.
        answers.reset();
        EXPECT_EQ(mails[0].rcptTos, QStringList({"cliente@example.com"}));
        const ParsedMessage m = leer(mails[0]);
        EXPECT_EQ(m.senderName, QStringLiteral("TICKETS | ZIZADUZADAZ"));
        // Only the display name is the notice's own; the address is still the account's.
        EXPECT_EQ(m.senderAddress, kUsuarioSmtp);
        EXPECT_EQ(m.subject, QStringLiteral("Ticket 000100000017A iniciado."));
        for (const char* linea : {"Su Ticket de Consulta a sido aceptado.", "Estimado Usuario.",
                                  "ha sido procesado con el número 000100000017A",
                                  "A la brevedad estaremos dando respuesta a su consulta.",
                                  "Mensaje original: La impresora no anda"})
            EXPECT_TRUE(m.htmlBody.contains(QString::fromUtf8(linea))) << linea;
        EXPECT_FALSE(m.htmlBody.contains(QStringLiteral("texto aux"))) << "the key's auxiliary text plays no part";
    }
}

TEST_F(AvisoTicketTest, UnRemitenteQueNoEsUnaDireccionNoRecibeNadaYSeDice) {
    configurarCuenta(servidor_->starttlsPort());
    // The key stays at SI for every case, so a notice that does not go out is due to the address
    // and not to the user's choice.
    guardar(QStringLiteral("MAILAUTOMATICAOT_ana"), QStringLiteral("SI"));
    struct Caso {
        const char* titulo;
        QString para;
        QString llega;  // the envelope's recipient; empty: nothing goes out
    };
    const std::vector<Caso> casos = {
        {"nombre y dirección: sólo la dirección", QStringLiteral("Pedro Gómez <pedro@example.com>"),
         QStringLiteral("pedro@example.com")},
        {"una cabecera escondida", QStringLiteral("pedro@example.com\r\nBcc: espia@example.com"), QString()},
        {"una lista", QStringLiteral("pedro@example.com; otro@example.com"), QString()},
        {"vacío", QString(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // Each case must end with exactly one box, success or error, so earlier ones are cleared
        // first.
        answers.reset();
        answers.answer(Dialogs::OK);
        EnviarMailAutomatico(c.para, QStringLiteral("000100000017A"), QStringLiteral("<script>alert(1)</script>"));
        esperarEnvioDeLaVentana();
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(answers.shown().size(), 1u);
        if (c.llega.isEmpty()) {
            EXPECT_TRUE(mails.isEmpty());
            EXPECT_EQ(answers.shown()[0].title, QStringLiteral(" Error al enviar el mail "));
            EXPECT_TRUE(answers.shown()[0].text.startsWith(QStringLiteral("No se envió el aviso del ticket 000100000017A")));
            // The reason stays on one line, even for the sender that carries a line break.
            EXPECT_FALSE(answers.shown()[0].text.contains(QLatin1Char('\n')));
            continue;
        }
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].rcptTos, QStringList({c.llega}));
        const ParsedMessage m = leer(mails[0]);
        EXPECT_FALSE(m.htmlBody.contains(QStringLiteral("<script>"))) << "the customer's text is no markup of the page";
        // The text still arrives, but escaped: "<script>" reaches the page as "&lt;script&gt;",
        // which a reader sees as plain characters.
        EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("&lt;script&gt;")));
    }
}

}  // namespace
