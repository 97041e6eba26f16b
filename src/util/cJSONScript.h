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

private:
    QString runCommand(const QString& key, const JsonValue& value);
    JsonDictionary& variables();

    std::shared_ptr<JsonDictionary> oVariables;
    int lDepth = 0;
};
