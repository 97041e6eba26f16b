/*
 * Runs small JSON-like scripts through the evaluator and compares the text they produce, the boxes
 * they open and the errors they raise. A script is parsed whole before anything in it runs; then
 * the values of a list are joined into one text, and objects act as commands such as set, get, if,
 * switch, alert and input. Variables belong to the evaluator object and last from one Eval to the
 * next, while the nesting depth and the work count start again. Boxes go through the Dialogs
 * backend, which the random test replaces with its own.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "fixtures/ScriptedAnswerer.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "util/cJSONScript.h"

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own along with the scripted
// answers.
class cJSONScriptTest : public AnsweredTest {};

TEST_F(cJSONScriptTest, ScriptsSinCuadrosDeMensaje)
{
    struct Case { const char* script; const char* output; };
    // Values compare as text without regard to case, so '10' is less than '9' and 'ABC' equals
    // 'abc'. An unknown key becomes a placeholder with its name in capitals and its member values
    // as arguments; an object among them adds empty text, which is why the arguments of TOTAL end
    // in a comma.
    const Case cases[] = {
        {"['Hello, ', null, '!']", "Hello, null!"},
        {"[{'return': 'abc'}]", "abc"},
        {"[{'Return': 'abc'}]", "abc"},
        {"[{'RETURN': 'abc'}, 'def']", "abcdef"},
        {"[{'get': {'name': 'y', 'default': 'none'}}]", "none"},
        {"[{'if': {'value1': '10', 'value2': '9', 'type': 'lt', 'true': 'yes', 'false': 'no'}}]", "yes"},
        {"[{'if': {'value1': 'ABC', 'value2': 'abc', 'type': 'eq', 'true': 'same', 'false': 'other'}}]", "same"},
        {"[{'if': {'value1': 'ABC', 'value2': 'abc', 'type': 'gt', 'true': 'same', 'false': 'other'}}]", "other"},
        {"[{'if': {'value1': 'b', 'value2': 'b', 'type': 'GTE', 'true': 'si', 'false': 'no'}}]", "si"},
        {"[{'if': {'value1': 'b', 'value2': 'a', 'type': 'lte', 'true': 'si', 'false': 'no'}}]", "no"},
        {"[{'if': {'value1': 'a', 'value2': 'a', 'type': 'ne', 'true': 'si', 'false': 'no'}}]", "no"},
        {"[{'switch': {'case': 'B', 'default': 'zero', 'items': [{'case': 'a', 'return': 'one'}, {'case': 'b', 'return': 'two'}]}}]", "two"},
        {"[{'switch': {'case': 'c', 'default': 'zero', 'items': [{'case': 'a', 'return': 'one'}, {'case': 'b', 'return': 'two'}]}}]", "zero"},
        {"[{'switch': {'case': 'a', 'default': 'zero', 'items': 'no es lista'}}]", "zero"},
        {"[{'switch': {'case': 'a', 'default': 'zero', 'items': ['a', {'case': 'A', 'return': 'one'}]}}]", "one"},
        {"[{'fecha': {'d': '1', 'm': '2'}}]", "<%FECHA(1,2)%>"},
        {"[{'hoy': 'x'}]", "<%HOY()%>"},
        {"[{'Total': {'a': 1.5, 'b': true, 'c': {'x': 1}}}]", "<%TOTAL(1.5,true,)%>"},
        {"[[15, true, 'a']]", "15truea"},
        {"[[1e3, -0.5, null]]", "1000-0.5null"},
        {"[{'return': 'a', 'otro': {}, 'if': {'value1': '1', 'value2': '1', 'type': 'eq', 'true': {'return': 'b'}}}]", "a<%OTRO()%>b"},
        {"{'return': 'objeto arriba'}", "objeto arriba"},
        {"[{'set': {'name': 7, 'value': 'siete'}}, {'get': {'name': '7'}}]", "siete"},
        {"[{'get': 'no es objeto'}, {'alerta': []}]", "<%ALERTA()%>"},
    };
    for (const auto& c : cases) {
        cJSONScript script;
        EXPECT_EQ(script.Eval(QString::fromUtf8(c.script)), QString::fromUtf8(c.output)) << c.script;
    }
    // No row may open a box, not even the one with alerta, which is an unknown key and not alert.
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(cJSONScriptTest, LasVariablesDuranEntreEvaluaciones)
{
    cJSONScript script;
    EXPECT_EQ(script.Eval(QStringLiteral("[{'set': {'name': 'x', 'value': 'uno'}}, {'get': {'name': 'x'}}]")),
              QStringLiteral("uno"));
    EXPECT_EQ(script.Eval(QStringLiteral("[{'get': {'name': 'x'}}]")), QStringLiteral("uno"));
    // Names are case-sensitive; a later set replaces; the value is evaluated when set.
    EXPECT_EQ(script.Eval(QStringLiteral("[{'get': {'name': 'X', 'default': 'nada'}}]")), QStringLiteral("nada"));
    EXPECT_EQ(script.Eval(QStringLiteral("[{'set': {'name': 'x', 'value': {'hoy': {}}}}, {'get': {'name': 'x'}}]")),
              QStringLiteral("<%HOY()%>"));
    // A second evaluator does not see x, so the default is used.
    EXPECT_EQ(cJSONScript().Eval(QStringLiteral("[{'get': {'name': 'x', 'default': 'otro objeto'}}]")),
              QStringLiteral("otro objeto"));
}

TEST_F(cJSONScriptTest, ElAnidamientoMasAllaDelLimiteSeRechaza)
{
    cJSONScript script;
    // For example, nested(2) is [['hondo']]; the brackets add depth and no output.
    auto nested = [](int lists) {
        return QString(lists, u'[') + QStringLiteral("'hondo'") + QString(lists, u']');
    };
    EXPECT_EQ(script.Eval(nested(45)), QStringLiteral("ERROR: Nesting level exceeded."));
    // The text of nested(n) is evaluated n levels below the top-level list; level 42 is refused.
    EXPECT_EQ(script.Eval(nested(41)), QStringLiteral("hondo"));
    EXPECT_EQ(script.Eval(nested(42)), QStringLiteral("ERROR: Nesting level exceeded."));
    // The depth comes back after each evaluation.
    EXPECT_EQ(script.Eval(nested(41)), QStringLiteral("hondo"));
    // Siblings of a refused value still run.
    EXPECT_EQ(script.Eval(QStringLiteral("[") + nested(44) + QStringLiteral(", 'sigue']")),
              QStringLiteral("ERROR: Nesting level exceeded.sigue"));
}

TEST_F(cJSONScriptTest, LosProblemasDelAnalizadorMuestranElCuadroYNoEjecutanNada)
{
    struct Case { const char* script; const char* boxText; };
    // Positions count from 1: in the last row the t of tru is the 32nd character. That row begins
    // with a valid alert, which must not be shown because the parse fails further on.
    const Case cases[] = {
        {"[1", "Missing ']': [1\r\n"},
        {"hola", "Invalid JSON"},
        {"[{'alert': {'message': 'no'}}, tru]", "Invalid Boolean at position 32 : tru]\r\n"},
    };
    for (const auto& c : cases) {
        answers.answer(Dialogs::OK);
        EXPECT_EQ(cJSONScript().Eval(QString::fromUtf8(c.script)), QString()) << c.script;
        EXPECT_EQ(answers.last().text, QString::fromUtf8(c.boxText));
        EXPECT_EQ(answers.last().title, QStringLiteral("Parser Error"));
        EXPECT_EQ(answers.last().style, Dialogs::OKOnly | Dialogs::Exclamation);
    }
    EXPECT_EQ(answers.shown().size(), 3u);  // no alert from the script that was not run
}

TEST_F(cJSONScriptTest, AlertaYEntradaPasanPorLosDialogos)
{
    answers.answer(Dialogs::OK);
    // The inputs are answered in script order, and nullopt stands for a cancelled box, which adds
    // empty text: 'Ana', '|', nothing, '|'. The alert adds no text either.
    answers.answerInput(QStringLiteral("Ana"));
    answers.answerInput(std::nullopt);
    const QString out = cJSONScript().Eval(QStringLiteral(
        "[{'alert': {'message': ['Hola ', {'return': 'mundo'}], 'title': 'Aviso'}},"
        " {'input': {'prompt': 'Nombre', 'title': 'Datos', 'default': 'nadie'}}, '|',"
        " {'input': {'prompt': 'Otro'}}, '|']"));
    EXPECT_EQ(out, QStringLiteral("Ana||"));
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown()[0].text, QStringLiteral("Hola mundo"));
    EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(answers.shown()[0].style, Dialogs::OKOnly | Dialogs::Information);
    EXPECT_EQ(answers.shown()[1].kind, QStringLiteral("input"));
    EXPECT_EQ(answers.shown()[1].text, QStringLiteral("Nombre"));
    EXPECT_EQ(answers.shown()[1].title, QStringLiteral("Datos"));
}

// A script cannot make the program build an unbounded text: a variable set from two reads
// of itself doubles (32 doublings would be 2^32 characters), many variables add up, and many
// comparisons of one big variable repeat work. Each stops with the suite's error 14.
TEST_F(cJSONScriptTest, LoQueConstruyeUnScriptTieneLimite)
{
    const QString get = QStringLiteral("{'get': {'name': 'x'}}");
    const QString doblar = QStringLiteral("{'set': {'name': 'x', 'value': [%1, %1]}},").arg(get);
    auto conVariable = [&](const QString& resto) {
        // x holds 2^21 characters (half the bound) before `resto` runs.
        QString s = QStringLiteral("[{'set': {'name': 'x', 'value': 'ab'}},");
        // The starting value has 2 characters, so 20 doublings give 2 × 2^20 = 2^21.
        for (int i = 0; i < 20; ++i) s += doblar;
        s += resto;
        // The snippets end in a comma so that they can be joined freely, but the list must close
        // without one.
        if (s.endsWith(u',')) s.chop(1);
        return s + u']';
    };
    QString muchas;
    // Each set copies x into a variable of its own, so no single text passes the bound and just
    // the sum does: 4 × 2^21 = 2^23 against 2^22.
    for (int i = 0; i < 3; ++i) muchas += QStringLiteral("{'set': {'name': 'v%1', 'value': %2}},").arg(i).arg(get);
    QString comparaciones;
    // These steps store nothing new, so it is the repeated work that has to be stopped.
    for (int i = 0; i < 200; ++i)
        comparaciones += QStringLiteral("{'if': {'value1': %1, 'value2': %1, 'type': 'eq'}},").arg(get);

    // One more doubling, to 2^22, is still accepted at the end of this test, so the first row is
    // stopped by a later one.
    const QString cases[] = {
        conVariable(QString(12, u' ').replace(QStringLiteral(" "), doblar)),  // 32 doublings in all
        conVariable(QStringLiteral("[%1, %1, %1]").arg(get)),                  // one output of 3 × 2^21
        conVariable(muchas),                                                   // 4 variables of 2^21
        conVariable(comparaciones),                                            // 800 × 2^21 characters compared
    };
    for (const QString& script : cases) {
        cJSONScript evaluador;
        try {
            // Eval has to throw, so reaching the next line is the failure; the script is cut to
            // 200 characters to keep the message short.
            evaluador.Eval(script);
            ADD_FAILURE() << "sin error: " << script.left(200).toStdString();
        } catch (const BuzonError& e) {
            EXPECT_EQ(e.info().number, cJSONScript::kErrorSinEspacio);
            EXPECT_TRUE(e.info().description.startsWith(QStringLiteral("El script arma un texto demasiado grande")));
        }
        // The evaluator stays usable: the depth and the work count start afresh.
        EXPECT_EQ(evaluador.Eval(QStringLiteral("[{'return': 'sigue'}]")), QStringLiteral("sigue"));
    }
    // Just under the bound is fine.
    EXPECT_EQ(cJSONScript().Eval(conVariable(doblar + QStringLiteral("{'return': 'listo'}"))), QStringLiteral("listo"));
    EXPECT_TRUE(answers.shown().empty());
}

// Any box a random script opens is answered at once; the point is that evaluation ends.
class AnswerEverything : public Dialogs::Backend {
public:
    // Replies at once without a queue, so a script may open as many boxes as it likes. Text input
    // returns a letter, and the remaining requests get no value, as if cancelled.
    int messageBox(const Dialogs::MessageRequest&) override { return Dialogs::OK; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("r"); }
    std::optional<QString> fileName(const Dialogs::FileRequest&) override { return std::nullopt; }
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QList<int>> lookup(const Dialogs::LookupRequest&) override { return std::nullopt; }
};

TEST_F(cJSONScriptTest, ScriptsAlAzarNuncaRompenElPrograma)
{
    AnswerEverything backend;
    Dialogs::setBackend(&backend);
    // A fixed seed builds the same 2000 scripts on each run, so a failure can be repeated.
    QRandomGenerator random(151007);
    const QStringList tokens = {
        QStringLiteral("["), QStringLiteral("]"), QStringLiteral("{"), QStringLiteral("}"), QStringLiteral(","),
        QStringLiteral(":"), QStringLiteral("'set'"), QStringLiteral("'get'"), QStringLiteral("'if'"),
        QStringLiteral("'switch'"), QStringLiteral("'return'"), QStringLiteral("'items'"), QStringLiteral("'name'"),
        QStringLiteral("'value'"), QStringLiteral("'case'"), QStringLiteral("'type'"), QStringLiteral("'eq'"),
        QStringLiteral("'alert'"), QStringLiteral("'input'"), QStringLiteral("'x'"), QStringLiteral("1.5"),
        QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("'tpl'"), QStringLiteral("'default'"),
    };
    // One evaluator serves all rounds, so a depth count left too high by some script would add up
    // and show in the last check.
    cJSONScript script;
    for (int round = 0; round < 2000; ++round) {
        QString doc = QStringLiteral("[");
        for (int k = 0, len = random.bounded(40); k < len; ++k)
            doc += tokens.at(random.bounded(int(tokens.size())));
        script.Eval(doc);
    }
    // backend lives on this function's stack, so the fixture's answers go back in place before it
    // is destroyed.
    Dialogs::setBackend(&answers);
    // After all that, the depth count is back to zero: a script 41 levels deep still runs.
    EXPECT_EQ(script.Eval(QString(41, u'[') + QStringLiteral("'ok'") + QString(41, u']')), QStringLiteral("ok"));
}

}  // namespace
