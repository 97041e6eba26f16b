#pragma once
// The cleaner's output read back as a reader of the page would read it: by libxml2's HTML
// parser (every element and attribute, values decoded) and by Qt's, the viewer's own (every
// picture, background and link the document holds). Shared by the cleaner's harnesses.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace HtmlLeido {

// Every element of `html` as libxml2 reads it: its lower-case name and its attributes
// (lower-case name, decoded value).
void elementos(const QString& html,
               const std::function<void(const QString& nombre, const QList<QPair<QString, QString>>& atributos)>& ver);

// What Qt's document reads from `html`: every resource it names (pictures, backgrounds) and
// every link target, as it holds them.
struct LecturaQt {
    QStringList recursos;
    QStringList enlaces;
};
LecturaQt leerConQt(const QString& html);

}  // namespace HtmlLeido
