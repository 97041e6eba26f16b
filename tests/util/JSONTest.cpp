/*
 * Pins down the lenient JSON reader: which trees it builds from loose or broken documents, and
 * which text ErroresJson() gives for the latest read. picture() turns a tree into a short string
 * so that a table row can state document, tree and errors side by side. Further tests bound the
 * size of the error text and the nesting depth, check the exact decimals behind the numbers, and
 * feed the reader random input.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "util/Decimal.h"
#include "util/JSON.h"
#include "util/JsonDictionary.h"
#include "util/JsonList.h"

namespace {

// A compact picture of a value, so a case table can say what tree it expects:
// ~ empty, null, 'text', true/false, #number, {key=value;...}, [a,b,...].
QString picture(const JsonValue& v)
{
    switch (v.kind()) {
    case JsonValue::Kind::Empty: return QStringLiteral("~");
    case JsonValue::Kind::Null: return QStringLiteral("null");
    case JsonValue::Kind::Text: return u'\'' + v.text() + u'\'';
    case JsonValue::Kind::Boolean: return v.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Number: return u'#' + v.number().toString();
    case JsonValue::Kind::Dictionary: {
        QStringList parts;
        // Members are printed in the order the dictionary returns them, so the expected strings
        // depend on that order too.
        for (const auto& m : v.dictionary()->members())
            parts << m.first + u'=' + picture(m.second);
        return u'{' + parts.join(u';') + u'}';
    }
    case JsonValue::Kind::List: {
        QStringList parts;
        const auto list = v.list();
        // The list counts from 1, so the loop runs up to and including Count().
        for (int i = 1; i <= list->Count(); ++i)
            parts << picture(list->Item(i));
        return u'[' + parts.join(u',') + u']';
    }
    }
    // Reached only by a kind the switch does not name; the empty string then fails the comparison,
    // as no expected tree is empty.
    return QString();
}

const QString kMismatch = QStringLiteral("No coinciden los tipos");
const QString kDuplicate = QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");

// An error text holds one entry per problem, each closed by a line break, except "Invalid JSON",
// which stands alone.
struct Case {
    const char* document;
    const char* tree;
    QString errors;
};

TEST(JSON, LeeDocumentosPermisivos)
{
    const QString nl = QStringLiteral("\r\n");
    const Case cases[] = {
        {"  [1, 2]", "[#1,#2]", {}},
        {"{a: 'x', 'b': true}", "{a='x';b=true}", {}},
        {"{\"a\": \"x\", \"b\": false, \"c\": null}", "{a='x';b=false;c=null}", {}},
        {"{'a':1 'b':2}", "{a=#1;b=#2}", {}},
        {"[1 2 3]", "[#1,#2,#3]", {}},
        {"([1])", "[#1]", {}},
        {"// comentario\n[1]", "[#1]", {}},
        {"/* bloque\n * de comentario */[1]", "[#1]", {}},
        {"[1, /* dentro */ 2 // fin\n]", "[#1,#2]", {}},
        {"/* a*b **/[1]", "[#1]", {}},
        {"/* /* anidado */[1]", "[#1]", {}},
        {"// ver http://x/y * z\n[1]", "[#1]", {}},
        {"/ [1]", "[#1]", {}},
        {"*[1]", "[#1]", {}},
        {"{'a':1} tail", "{a=#1}", {}},
        {"{'first name':1}", "{firstname=#1}", {}},
        {"['a\\u0041b']", "['aAb']", {}},
        {"['\\x', '\\N', '\\\\', '\\/', \"\\\"\", '\\'']", "['x','N','\\','/','\"',''']", {}},
        {"['dice \"hola\"', \"it's\"]", "['dice \"hola\"','it's']", {}},
        {"['\\u7e-1', '\\u41zzq']", "['~','Aq']", {}},
        {"{'n': 1e3, 'm': -0.250, 'k': 1E-2, 'p': +7}", "{n=#1000;m=#-0.25;k=#0.01;p=#7}", {}},
        {"[{}, [], {'x': [[]]}]", "[{},[],{x=[[]]}]", {}},
        {"[]", "[]", {}},
        {"x", "~", QStringLiteral("Invalid JSON")},
        {"", "~", QStringLiteral("Invalid JSON")},
        {"  1", "~", QStringLiteral("Invalid JSON")},
        {"{'a':1,}", "{a=#1;}=~}", QStringLiteral("Missing '}': {'a':1,}") + nl},
        {"[1,]", "[#1]", kMismatch + QStringLiteral(": ]") + nl},
        {"{'a':1,'a':2}", "{a=#1}", kDuplicate + QStringLiteral(": a") + nl},
        {"{\"it's\":1}", "{its:1}=~}", QStringLiteral("Missing '}': {\"it's\":1}") + nl},
        {"['abc", "['abc']", QStringLiteral("Missing ']': ['abc") + nl},
        {"[1", "[~]", QStringLiteral("Missing ']': [1") + nl},
        {"{'a': 1-2}", "{}", kMismatch + QStringLiteral(": a") + nl},
        {"['a', e]", "['a']", kMismatch + QStringLiteral(": ]") + nl},
        {"[tru]", "[false]", QStringLiteral("Invalid Boolean at position 2 : tru]") + nl},
        {"[nul, 1]", "[~,#1]", QStringLiteral("Invalid null value at position 2 : nul, 1]") + nl},
        {"{'a' 1}", "{a=#1}", QStringLiteral("Invalid Key at position 6 : a") + nl},
        {"[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11", "[#1,#2,#3,#4,#5,#6,#7,#8,#9,#10,~]",
         QStringLiteral("Missing ']': , 6, 7, 8, 9, 10, 11") + nl},
    };
    // The error text has to be read before the next LeerJson call, which starts it anew.
    for (const auto& c : cases) {
        const JsonValue result = JSON::LeerJson(QString::fromUtf8(c.document));
        EXPECT_EQ(picture(result), QString::fromUtf8(c.tree)) << c.document;
        EXPECT_EQ(JSON::ErroresJson(), c.errors) << c.document;
    }
}

TEST(JSON, ElTextoDeErrorEmpiezaDeNuevoEnCadaLectura)
{
    // The first read must really fail, or the empty text after the second would prove nothing.
    JSON::LeerJson(QStringLiteral("x"));
    ASSERT_FALSE(JSON::ErroresJson().isEmpty());
    JSON::LeerJson(QStringLiteral("[1]"));
    EXPECT_EQ(JSON::ErroresJson(), QString());
}

TEST(JSON, MuchasPalabrasMalEscritasEnUnaListaTerminan)
{
    const JsonValue v = JSON::LeerJson(QStringLiteral("[nope, fals, truth]"));
    // The first letter decides what a misspelt word becomes: "nope" counts as a failed null and
    // gives an empty item, while "fals" and "truth" give false.
    EXPECT_EQ(picture(v), QStringLiteral("[~,false,false]"));
    EXPECT_EQ(JSON::ErroresJson().count(QStringLiteral("\r\n")), 3);
}

// Each entry quotes a short excerpt, not the rest of the document: many misspelt words make
// an error text that grows with the document, not with its square.
TEST(JSON, LasEntradasDeErrorCitanUnExtractoCorto)
{
    QString doc = QStringLiteral("[");
    for (int i = 0; i < 3000; ++i)
        doc += QStringLiteral("tru, nul, ");
    // Removes the last comma and blank, which would otherwise add an entry of their own to the
    // 6000.
    doc.chop(2);
    doc += u']';
    JSON::LeerJson(doc);
    const QString errors = JSON::ErroresJson();
    EXPECT_EQ(errors.count(QStringLiteral("\r\n")), 6000);
    // Near the end a Boolean entry takes 28 + 5 + 3 + 20 + 2 = 58 characters and a null entry 61,
    // so the average stays just under 60. Longer excerpts or wording would break this bound.
    EXPECT_LT(errors.size(), 60 * 6000);
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Invalid Boolean at position 2 : tru, nul, tru, nul, \r\n")));

    JSON::LeerJson(QStringLiteral("{'a': fals") + QString(5000, u'x') + u'}');
    // The excerpt is cut at 20 characters: the 4 of "fals" and 16 of the 5000 that follow.
    EXPECT_EQ(JSON::ErroresJson().section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("Invalid Boolean at position 7 : fals") + QString(16, u'x'));
}

TEST(JSON, ElAnidamientoProfundoSeRechazaSinRomper)
{
    // The limit itself is still accepted; only deeper nesting is refused, and then no partial tree
    // is returned.
    const int ok = JSON::kMaxNesting;
    const QString fine = QString(ok, u'[') + QString(ok, u']');
    EXPECT_EQ(JSON::LeerJson(fine).kind(), JsonValue::Kind::List);
    EXPECT_EQ(JSON::ErroresJson(), QString());

    const QString deep = QString(100000, u'[');
    EXPECT_TRUE(JSON::LeerJson(deep).isEmpty());
    EXPECT_TRUE(JSON::ErroresJson().startsWith(QStringLiteral("Anidamiento excesivo en la posición ")));
}

TEST(JSON, LosNumerosSonDecimalesExactos)
{
    struct NumberCase { const char* text; const char* value; };
    // The long whole number is the largest that fits, 2^96 - 1; one more is refused below. A
    // fraction keeps 28 places, so a 29th digit of 9 rounds the last 8 up to 9, and 1e-40 becomes
    // 0. A zero stays 0 whatever its exponent.
    const NumberCase good[] = {
        {"0", "0"}, {"-0", "0"}, {"1.5", "1.5"}, {".5", "0.5"}, {"5.", "5"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
        {"1e-40", "0"}, {"0e999999999999", "0"}, {"1e28", "10000000000000000000000000000"},
    };
    for (const auto& c : good) {
        const auto d = Decimal::fromText(QString::fromUtf8(c.text));
        // Stops the test before the value is dereferenced, which would be undefined for an empty
        // optional.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->toString(), QString::fromUtf8(c.value)) << c.text;
    }
    for (const char* bad : {"", "-", ".", "e", "1e", "1-2", "1..2", "+-1", "1e5e5",
                            "79228162514264337593543950336", "1e29", "1e999999999999"})
        EXPECT_FALSE(Decimal::fromText(QString::fromUtf8(bad)).has_value()) << bad;
}

// Malformed input never crashes or hangs the reader: mutations of valid documents and plain
// noise from the characters the grammar cares about, with a fixed seed.
TEST(JSON, EntradaAlAzarNuncaRompe)
{
    // The fixed seed repeats the same documents on every run, so a failing one can be reproduced.
    QRandomGenerator random(20261213);
    const QString alphabet = QStringLiteral("{}[]()'\",:/*\\ \r\ntfnul0123456789.eE+-abxz");
    const QString seeds[] = {
        QStringLiteral("{'a': [1, 2.5e3, 'x\\u0041'], b: {c: null, 'd': true}} // fin"),
        QStringLiteral("[{'set': {'name': 'x', 'value': 'uno'}}, /* c */ {'get': {'name': 'x'}}]"),
    };
    for (int round = 0; round < 3000; ++round) {
        QString doc;
        if (round % 2 == 0) {
            // Only even rounds get here, so round % 4 is 0 or 2 and the index alternates between 0
            // and 1.
            doc = seeds[round % 4 / 2];
            // bounded(6) gives 0 to 5, hence one to six edits.
            for (int k = 0, edits = 1 + random.bounded(6); k < edits; ++k) {
                // The range includes the position just past the end, so an insert can append.
                // Remove and overwrite have no character there and skip it.
                const int at = random.bounded(int(doc.size()) + 1);
                const QChar c = alphabet.at(random.bounded(int(alphabet.size())));
                switch (random.bounded(3)) {
                case 0: doc.insert(at, c); break;
                case 1: if (at < doc.size()) doc.remove(at, 1); break;
                default: if (at < doc.size()) doc[at] = c; break;
                }
            }
        } else {
            for (int k = 0, len = random.bounded(60); k < len; ++k)
                doc += alphabet.at(random.bounded(int(alphabet.size())));
        }
        const JsonValue v = JSON::LeerJson(doc);
        // The reader returns only what a document may hold at its top.
        EXPECT_TRUE(v.isEmpty() || v.kind() == JsonValue::Kind::List || v.kind() == JsonValue::Kind::Dictionary)
            << doc.toStdString();
        // An empty result must come with an error text; otherwise a caller could not tell a failed
        // read from an empty one.
        if (v.isEmpty()) {
            EXPECT_FALSE(JSON::ErroresJson().isEmpty()) << doc.toStdString();
        }
    }
}

}  // namespace
