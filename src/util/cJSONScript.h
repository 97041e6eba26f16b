#pragma once
#include <QString>
#include <memory>

#include "util/JsonValue.h"

class JsonDictionary;

// Runs a small command language written in JSON and returns the text it produces: texts are
// copied, command objects show message and input boxes, choose between values, keep named
// variables and emit template calls ("<%NAME(a,b)%>") for a later template stage. Nothing
// else is reachable from a script: no files, no programs, no settings.
class cJSONScript {
public:
    cJSONScript();
    ~cJSONScript();

    // A script the reader reports problems for is not run: the "Parser Error" box shows the
    // reader's error text and the result is "". Variables set by one call are seen by the next.
    QString Eval(const QString& sJSON);
    QString ExecCommand(const JsonValue& value);

    static constexpr int kMaxDepth = 40;

    // What a script may make: a variable set from two reads of itself doubles, so without a
    // bound a few dozen lines would ask for gigabytes. Any one text (an output, a variable)
    // and all the variables together hold at most kMaxTexto characters, and one Eval moves
    // at most kMaxTrabajo characters through its outputs and comparisons. Beyond either, Eval
    // raises a BuzonError numbered kErrorSinEspacio (the suite's "Out of string space").
    static constexpr qsizetype kMaxTexto = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxTrabajo = 64 * kMaxTexto;
    static constexpr int kErrorSinEspacio = 14;

private:
    QString runCommand(const QString& key, const JsonValue& value);
    JsonDictionary& variables();
    // Counts `size` more characters moved by the evaluation, and checks a text of `total`.
    void contar(qsizetype size, qsizetype total);

    std::shared_ptr<JsonDictionary> oVariables;
    int lDepth = 0;
    qsizetype trabajo_ = 0;  // characters moved by the current Eval
    bool enEval_ = false;
    qsizetype enVariables_ = 0;  // characters held by all the variables
};
