#pragma once
#include <QString>
#include <QStringList>

// The scripts the editor runs on its page, in the program's own world (the page's own scripts
// stay off): files of their own (scripts/*.js, a resource of the program), each one function
// expression, read once and called with its arguments as script values.
namespace EditorScripts {

// The name of every script (its file's name without ".js").
QStringList names();
// A script's text as its file holds it ("" for no such script).
QString source(const QString& name);
// The call of the script `name` with `arguments`, each already a script value (literal(), a
// number, true, null).
QString call(const QString& name, const QStringList& arguments = {});
// A string as a script literal: whatever it holds stays a string.
QString literal(const QString& text);

}  // namespace EditorScripts
