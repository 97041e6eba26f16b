/*
 * Turns a JSON script into text. Eval reads it with JSON::LeerJson and passes the top-level
 * elements to ExecCommand, which copies plain values, joins the results of lists and sends object
 * members to runCommand. That method evaluates arguments by calling ExecCommand again, so the two
 * recurse together. They share the nesting depth, the count of characters moved, which contar
 * checks against its limits, and the variables, which outlive one Eval. An exceeded limit leaves
 * as a BuzonError through all levels.
 */
#include "util/cJSONScript.h"

#include <QStringList>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "util/JSON.h"
#include "util/JsonDictionary.h"
#include "util/JsonList.h"
#include "util/cStringBuilder.h"

namespace {

// Keeps the depth count right however an evaluation ends.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

cJSONScript::cJSONScript() = default;
cJSONScript::~cJSONScript() = default;

JsonDictionary& cJSONScript::variables() {
    if (!oVariables) oVariables = std::make_shared<JsonDictionary>();
    return *oVariables;
}

void cJSONScript::contar(qsizetype size, qsizetype total) {
    // Both limits are inclusive: a text of exactly 4194304 characters passes, and the work may
    // reach 64 times that, 268435456.
    trabajo_ += size;
    if (total > kMaxTexto || trabajo_ > kMaxTrabajo)
        throw BuzonError(
            kErrorSinEspacio,
            QStringLiteral("El script arma un texto demasiado grande (más de %1 caracteres): se detuvo su evaluación.")
                .arg(total > kMaxTexto ? kMaxTexto : kMaxTrabajo),
            QStringLiteral("cJSONScript"));
}

QString cJSONScript::Eval(const QString& sJSON) {
    if (lDepth == 0) trabajo_ = 0;
    // The work of the whole script counts together, not each of its top-level elements.
    enEval_ = true;
    // Clears the flag on every way out, a thrown BuzonError included; left set, it would stop
    // later direct ExecCommand calls from starting their count at zero.
    struct Fin {
        bool& flag;
        ~Fin() { flag = false; }
    } fin{enEval_};
    const JsonValue root = JSON::LeerJson(sJSON);
    const QString errors = JSON::ErroresJson();
    if (!errors.isEmpty() || root.isEmpty()) {
        Dialogs::MsgBox(errors, Dialogs::OKOnly | Dialogs::Exclamation, QStringLiteral("Parser Error"));
        return QString();
    }
    // A top-level object is run as one command object, the same as inside a list.
    const auto list = root.list();
    if (!list) return ExecCommand(root);
    cStringBuilder out;
    qsizetype largo = 0;
    for (int i = 1; i <= list->Count(); ++i) {
        const QString parte = ExecCommand(list->Item(i));
        largo += parte.size();
        contar(parte.size(), largo);
        out.Append(parte);
    }
    return out.toString();
}

QString cJSONScript::ExecCommand(const JsonValue& value) {
    // The first call sees depth 0, so 41 nested calls are evaluated and the next one gives this
    // text, which joins the output like any other result.
    if (lDepth > kMaxDepth) return QStringLiteral("ERROR: Nesting level exceeded.");
    if (lDepth == 0 && !enEval_) trabajo_ = 0;  // a value evaluated on its own by the caller
    DepthGuard guard(lDepth);
    cStringBuilder out;
    qsizetype largo = 0;
    // Counted before it is appended, so the output never grows beyond the limit. Text counts again
    // at each level it passes: 10 characters inside three nested lists cost 30.
    auto agregar = [&](const QString& parte) {
        largo += parte.size();
        contar(parte.size(), largo);
        out.Append(parte);
    };
    if (const auto list = value.list()) {
        for (int i = 1; i <= list->Count(); ++i) agregar(ExecCommand(list->Item(i)));
        return out.toString();
    }
    if (const auto dict = value.dictionary()) {
        for (const auto& member : dict->members()) agregar(runCommand(member.first, member.second));
        return out.toString();
    }
    return value.scalarText();
}

QString cJSONScript::runCommand(const QString& key, const JsonValue& value) {
    // Commands other than "return" and template calls take an argument object; anything else
    // in its place counts as an object without members.
    const auto arg = value.dictionary();
    auto member = [&](const QString& name) { return arg ? arg->Item(name) : JsonValue(); };
    // Every evaluated member counts: commands compare, lower-case and show what they evaluate.
    auto eval = [&](const QString& name) {
        QString out = ExecCommand(member(name));
        contar(out.size(), out.size());
        return out;
    };
    // Command names match in any case, but member names must match exactly: "ALERT" works,
    // "Message" is not found.
    const QString command = key.toLower();

    if (command == u"alert") {
        const QString message = eval(QStringLiteral("message"));
        const QString title = eval(QStringLiteral("title"));
        Dialogs::MsgBox(message, Dialogs::OKOnly | Dialogs::Information, title);
        return QString();
    }
    if (command == u"input") {
        const QString prompt = eval(QStringLiteral("prompt"));
        const QString title = eval(QStringLiteral("title"));
        const QString defaultText = eval(QStringLiteral("default"));
        return Dialogs::InputBox(prompt, title, defaultText).value_or(QString());
    }
    if (command == u"switch") {
        // The default is evaluated first, so a box or a "set" in it takes effect even when a case
        // matches. The items' own cases are compared as plain text, unevaluated; the first match
        // wins and only its "return" runs.
        const QString defaultOut = eval(QStringLiteral("default"));
        const QString which = eval(QStringLiteral("case")).toLower();
        if (const auto items = member(QStringLiteral("items")).list()) {
            for (int i = 1; i <= items->Count(); ++i) {
                const auto item = items->Item(i).dictionary();
                if (item && item->Item(QStringLiteral("case")).scalarText().toLower() == which)
                    return ExecCommand(item->Item(QStringLiteral("return")));
            }
        }
        return defaultOut;
    }
    if (command == u"set") {
        // Names are kept as text, so a name written as a number is found by "get" too.
        const QString name = member(QStringLiteral("name")).scalarText();
        const QString nuevo = eval(QStringLiteral("value"));
        const qsizetype anterior = variables().Exists(name) ? variables().Item(name).scalarText().size() : 0;
        // Replacing 10 characters by 25 adds 15 to the sum. The check comes before SetItem, so a
        // refused value leaves the variable as it was; passing kMaxTexto + 1 makes contar raise
        // its usual error.
        if (enVariables_ - anterior + nuevo.size() > kMaxTexto) contar(0, kMaxTexto + 1);
        enVariables_ += nuevo.size() - anterior;
        variables().SetItem(name, JsonValue(nuevo));
        return QString();
    }
    if (command == u"get") {
        const QString name = member(QStringLiteral("name")).scalarText();
        // Stored values are texts, so this copies them and does not run them as commands. An unset
        // variable and one set to "" both end in the default.
        QString out = ExecCommand(variables().Item(name));
        contar(out.size(), out.size());
        if (out.isEmpty()) out = eval(QStringLiteral("default"));
        return out;
    }
    if (command == u"if") {
        const QString value1 = eval(QStringLiteral("value1"));
        const QString value2 = eval(QStringLiteral("value2"));
        // Only "eq" ignores case. The order tests compare texts, not numbers, so "10" is less than
        // "9"; an unknown type leaves the condition false. Only the chosen branch is then
        // evaluated.
        const QString type = member(QStringLiteral("type")).scalarText().toLower();
        bool holds = false;
        if (type == u"eq")
            holds = value1.toLower() == value2.toLower();
        else if (type == u"gt")
            holds = value1 > value2;  // code unit by code unit, never the locale's order
        else if (type == u"lt")
            holds = value1 < value2;
        else if (type == u"gte")
            holds = value1 >= value2;
        else if (type == u"lte")
            holds = value1 <= value2;
        return eval(holds ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (command == u"return") return value.scalarText();

    // Any other key becomes a template call: the arguments are joined in member order, unevaluated
    // and without their names. The object {"foo":{"a":"x","b":"y"}} gives <%FOO(x,y)%>, and a
    // value that is not an object gives empty parentheses.
    QStringList parameters;
    if (arg) {
        for (const auto& m : arg->members()) parameters << m.second.scalarText();
    }
    return QStringLiteral("<%") + key.toUpper() + u'(' + parameters.join(u',') + QStringLiteral(")%>");
}
