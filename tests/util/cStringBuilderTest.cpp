/*
 * Checks cStringBuilder from the outside, through its text, length and capacity. The tests start
 * from a fresh builder, change it and compare toString(), Length() and Capacity() with the
 * expected values. Storage grows in whole chunks, so those capacities are the needed length
 * rounded up to a multiple of ChunkSize(). Calls that must be refused go through errorNumberOf,
 * which turns the thrown error into a number, and the text is then checked to be as it was.
 */
#include <functional>

#include <gtest/gtest.h>

#include "errors/ErrorInfo.h"
#include "util/cStringBuilder.h"

namespace {

// Runs the action and gives the number of the BuzonError it throws, or 0 when it ends normally.
// Other exception types are not caught, so they fail the calling test.
int errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BuzonError& e) {
        return e.info().number;
    }
    return 0;
}

TEST(cStringBuilder, UnConstructorNuevoEstaVacioConElBloquePorDefecto)
{
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_TRUE(b.toString().isEmpty());
}

TEST(cStringBuilder, AppendCreceEnBloquesEnteros)
{
    struct Case { int chunk; int appended; int capacity; };
    // Lengths round up to whole chunks: 20000 needs three of 8192, 10 needs three of 4. The pair
    // 8192 and 8193 fixes the edge, where an exact fit stays at one chunk and one more character
    // takes a second.
    const Case cases[] = {
        {8192, 3, 8192}, {8192, 20000, 24576}, {4, 10, 12}, {8192, 8192, 8192}, {8192, 8193, 16384},
    };
    for (const auto& c : cases) {
        cStringBuilder b;
        b.ChunkSize(c.chunk);
        const QString text(c.appended, QLatin1Char('x'));
        b.Append(text);
        EXPECT_EQ(b.Capacity(), c.capacity) << c.chunk << " " << c.appended;
        EXPECT_EQ(b.Length(), c.appended);
        EXPECT_EQ(b.toString(), text);
    }
}

TEST(cStringBuilder, MuchosAppendPequenosConservanElOrden)
{
    cStringBuilder b;
    // A chunk of 3 makes the 690 characters cross chunk edges many times, so a growth that lost or
    // moved text would show.
    b.ChunkSize(3);
    QString expected;
    for (int i = 0; i < 200; ++i) {
        b.Append(QString::number(i));
        b.AppendByVal(QStringLiteral(";"));
        expected += QString::number(i) + u';';
    }
    EXPECT_EQ(b.toString(), expected);
    EXPECT_EQ(b.Capacity() % 3, 0);
}

TEST(cStringBuilder, AppendNLAgregaCrLf)
{
    cStringBuilder b;
    b.AppendNL(QStringLiteral("x"));
    EXPECT_EQ(b.toString(), QStringLiteral("x\r\n"));
    EXPECT_EQ(b.Length(), 3);
}

TEST(cStringBuilder, InsertConservaLaColaYVerificaLaPosicion)
{
    cStringBuilder b;
    b.ChunkSize(4);
    b.Append(QStringLiteral("abcdef"));  // capacity 8
    b.Insert(2, QStringLiteral("0123456789"));  // needs 16: grows by two chunks
    EXPECT_EQ(b.toString(), QStringLiteral("ab0123456789cdef"));
    EXPECT_EQ(b.Capacity(), 16);
    b.InsertByVal(b.Length(), QStringLiteral("!"));  // at Length appends
    EXPECT_EQ(b.toString(), QStringLiteral("ab0123456789cdef!"));
    b.Insert(0, QStringLiteral(">"));
    EXPECT_EQ(b.toString(), QStringLiteral(">ab0123456789cdef!"));

    const QString before = b.toString();
    // The text has 18 characters now: 18 would still append, 19 is refused.
    EXPECT_EQ(errorNumberOf([&] { b.Insert(b.Length() + 1, QStringLiteral("x")); }), 9);
    EXPECT_EQ(errorNumberOf([&] { b.Insert(-1, QStringLiteral("x")); }), 9);
    EXPECT_EQ(b.toString(), before);
}

TEST(cStringBuilder, RemoveVerificaElRangoYConservaLaCapacidad)
{
    cStringBuilder b;
    b.Append(QStringLiteral("abcdef"));
    // Of 6 characters, 2 + 5 runs one past the end; a start of 7 is refused even with nothing to
    // remove.
    EXPECT_EQ(errorNumberOf([&] { b.Remove(2, 5); }), 9);
    EXPECT_EQ(errorNumberOf([&] { b.Remove(7, 0); }), 9);
    EXPECT_EQ(errorNumberOf([&] { b.Remove(1, -1); }), 9);
    EXPECT_EQ(b.toString(), QStringLiteral("abcdef"));
    b.Remove(1, 2);
    EXPECT_EQ(b.toString(), QStringLiteral("adef"));
    b.Remove(0, b.Length());
    EXPECT_EQ(b.toString(), QString());
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(cStringBuilder, FindBuscaSoloEnElTexto)
{
    cStringBuilder b;
    b.Append(QStringLiteral("Hola mundo"));
    struct Case { QString what; int start; cStringBuilder::Compare compare; int expected; };
    // Positions count from 1 and 0 means not found. A start below 1 searches from the first
    // character, and one past the end finds nothing.
    const Case cases[] = {
        {QStringLiteral("o"), 1, cStringBuilder::BinaryCompare, 2},
        {QStringLiteral("o"), 3, cStringBuilder::BinaryCompare, 10},  // last character counts
        {QStringLiteral("o "), 10, cStringBuilder::BinaryCompare, 0},  // would run into the spare blanks
        {QStringLiteral("H"), 0, cStringBuilder::BinaryCompare, 1},
        {QStringLiteral("H"), -5, cStringBuilder::BinaryCompare, 1},
        {QStringLiteral("MUNDO"), 1, cStringBuilder::BinaryCompare, 0},
        {QStringLiteral("MUNDO"), 1, cStringBuilder::TextCompare, 6},
        {QStringLiteral("x"), 1, cStringBuilder::BinaryCompare, 0},
        {QStringLiteral("o"), 11, cStringBuilder::BinaryCompare, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.Find(c.what, c.start, c.compare), c.expected) << c.what.toStdString() << " " << c.start;
}

TEST(cStringBuilder, HeapMinimizeDejaALoSumoUnBloque)
{
    struct Case { int length; int capacity; };
    for (const Case c : {Case{100, 8192}, Case{9000, 16384}, Case{20000, 24576}}) {
        cStringBuilder b;
        b.Append(QString(20000, QLatin1Char('a')));
        ASSERT_EQ(b.Capacity(), 24576);
        // For 20000 this removes 0 characters at the very end, which is accepted. HeapMinimize
        // then keeps one, two or three chunks for 100, 9000 or 20000 characters.
        b.Remove(c.length, 20000 - c.length);
        b.HeapMinimize();
        EXPECT_EQ(b.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(b.toString(), QString(c.length, QLatin1Char('a')));
        b.Append(QStringLiteral("z"));
        EXPECT_TRUE(b.toString().endsWith(u'z'));
    }
}

TEST(cStringBuilder, TheStringReemplazaElContenido)
{
    cStringBuilder b;
    b.Append(QString(20000, QLatin1Char('a')));
    b.TheString(QStringLiteral("corto"));
    EXPECT_EQ(b.toString(), QStringLiteral("corto"));
    EXPECT_EQ(b.Capacity(), 24576);
    // An empty text gives the storage back, where the shorter one above kept all three chunks.
    b.TheString(QString());
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    b.ChunkSize(4);
    b.TheString(QStringLiteral("123456789"));
    EXPECT_EQ(b.Capacity(), 12);
    // Clear() frees the storage but leaves the chunk size set by the caller.
    b.Clear();
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 4);
}

TEST(cStringBuilder, LosCaracteresNulQuedanEnteros)
{
    cStringBuilder b;
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    b.Append(text);
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.toString(), text);
}

TEST(cStringBuilder, BloqueInvalidoYDesbordeDejanElConstructorComoEstaba)
{
    cStringBuilder b;
    EXPECT_EQ(errorNumberOf([&] { b.ChunkSize(0); }), 5);
    EXPECT_EQ(errorNumberOf([&] { b.ChunkSize(-3); }), 5);
    EXPECT_EQ(errorNumberOf([&] { b.ChunkSize(0x40000000); }), 6);  // 2^31 bytes
    EXPECT_EQ(b.ChunkSize(), 8192);

    b.Append(QStringLiteral("abc"));
    b.ChunkSize(0x3FFFFFFF);  // the next growth would pass the 32-bit byte range
    // 3 + 8190 is one more than the 8192 held, so a new chunk is needed; 8189 would still have
    // fitted.
    EXPECT_EQ(errorNumberOf([&] { b.Append(QString(8190, QLatin1Char('x'))); }), 6);
    EXPECT_EQ(b.toString(), QStringLiteral("abc"));
    EXPECT_EQ(b.Capacity(), 8192);
}

}  // namespace
