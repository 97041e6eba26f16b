/*
 * Feeds raw IMAP response bytes to ImapValue::parse and looks items up by name in the list it
 * returns; input that stops too early must make parse return false.
 */
#include <gtest/gtest.h>

#include "mailin/ImapValue.h"

namespace {

TEST(ImapValue, LeeRespuestasFetchConLiteralesSeccionesYCadenasEntreComillas) {
    // The literal holds what would end the list or start a new response if it were read as text.
    const QByteArray literal = "Subject: (a) \"b\" {3}\r\n* 2 FETCH (UID 9)\r\n";
    // The count in braces is taken from the literal, so editing the text cannot shift the point
    // where the list resumes at FLAGS.
    const QByteArray response = "* 1 FETCH (UID 42 INTERNALDATE \" 3-Jun-2024 09:20:00 -0300\" "
                                "BODY[HEADER.FIELDS (FROM TO)] {" + QByteArray::number(literal.size()) + "}\r\n" + literal +
                                " FLAGS (\\Seen) X-NOMBRE \"con \\\"comillas\\\" y \\\\\" X-NADA NIL)\r\n";
    QList<ImapValue> values;
    ASSERT_TRUE(ImapValue::parse(response, values));
    // `*`, `1`, `FETCH` and the parenthesised list, hence index 3 below.
    ASSERT_EQ(values.size(), 4);
    const ImapValue& data = values[3];
    ASSERT_TRUE(data.isList());
    EXPECT_EQ(data.find("UID")->text, "42");
    EXPECT_EQ(data.find("INTERNALDATE")->text, " 3-Jun-2024 09:20:00 -0300");
    // The key stops at the bracket: the section's own blank and parentheses belong to the name.
    EXPECT_EQ(data.find("BODY[")->text, literal);
    EXPECT_EQ(data.find("FLAGS")->items.size(), 1);
    EXPECT_EQ(data.find("X-NOMBRE")->text, "con \"comillas\" y \\");
    EXPECT_EQ(data.find("X-NADA")->type, ImapValue::Type::Nil);
    EXPECT_EQ(data.find("RFC822.SIZE"), nullptr);

    for (const QByteArray& bad : {QByteArray("* 1 FETCH (UID 1"), QByteArray("* 1 FETCH (BODY[] {50}\r\ncorto)\r\n"),
                                  QByteArray("* 1 FETCH (X \"sin cerrar)\r\n")})
        EXPECT_FALSE(ImapValue::parse(bad, values)) << bad.constData();
}

}  // namespace
