/*
 * Derives the program's name and three-part version from QCoreApplication, with a fallback where a
 * piece is absent.
 */
#include "core/Programa.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString NombreEjecutable() {
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("buzon") : name;
}

QString VersionPrograma() {
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // A part that is no whole number counts as 0, and a fourth is dropped: "2.x.5.9" gives
        // "2.0.5".
        const int n = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
        out << QString::number(ok ? n : 0);
    }
    return out.join(QLatin1Char('.'));
}
