#include "htmleditor/EditorScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kFolder = QStringLiteral(":/htmleditor/scripts/");

// Every script, read once from the resource.
const QHash<QString, QString>& scripts() {
    static const QHash<QString, QString> all = [] {
        QHash<QString, QString> read;
        for (const QString& file : QDir(kFolder).entryList({QStringLiteral("*.js")}, QDir::Files)) {
            QFile f(kFolder + file);
            if (f.open(QIODevice::ReadOnly))
                read.insert(QFileInfo(file).completeBaseName(), QString::fromUtf8(f.readAll()));
        }
        return read;
    }();
    return all;
}

}  // namespace

namespace EditorScripts {

QStringList names() {
    QStringList all = scripts().keys();
    all.sort();
    return all;
}

QString source(const QString& name) { return scripts().value(name); }

QString call(const QString& name, const QStringList& arguments) {
    // The file may end in a comment: the call's parenthesis goes on a line of its own.
    return QLatin1Char('(') + source(name) + QStringLiteral("\n)(") + arguments.join(QStringLiteral(", ")) +
           QStringLiteral(");");
}

QString literal(const QString& text) {
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

}  // namespace EditorScripts
