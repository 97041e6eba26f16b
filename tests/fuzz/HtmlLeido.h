#pragma once
// The cleaner's output read back by Qt's document, the rich-text viewer's own reader: every
// picture, background and link it holds.
#include <QString>
#include <QStringList>

namespace HtmlLeido {

// What Qt's document reads from `html`: every resource it names (pictures, backgrounds) and
// every link target, as it holds them.
struct LecturaQt {
    QStringList recursos;
    QStringList enlaces;
};
LecturaQt leerConQt(const QString& html);

}  // namespace HtmlLeido
