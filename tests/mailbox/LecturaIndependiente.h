#pragma once
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

// What Python's email package, an independent parser run as a program of its own
// (partes_correo.py), reads in each message: `pedido` holds one entry per message ({"eml": the
// file delivered, "cuerpo": the body stored, "html": whether that body is a page}), and the
// answer one entry each, in the same order ({"palabras", "cuerpo", "nombradas", "mensajes"}).
inline QJsonArray leidoPorPython(const QJsonArray& pedido) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BUZON_PARTES_CORREO)});
    if (!python.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 did not start";
        return {};
    }
    python.write(QJsonDocument(pedido).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    const QJsonArray leidos = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    EXPECT_EQ(leidos.size(), pedido.size());
    return leidos;
}

inline QSet<QString> palabrasDe(const QJsonValue& lista) {
    QSet<QString> s;
    for (const QJsonValue& v : lista.toArray()) s.insert(v.toString());
    return s;
}

// The bytes of each file of a message's folder, and how many of them are message files.
inline QSet<QByteArray> archivosDe(const QString& carpeta, int& mensajes) {
    QSet<QByteArray> datos;
    mensajes = 0;
    for (const QFileInfo& i : QDir(carpeta).entryInfoList(QDir::Files)) {
        QFile f(i.filePath());
        if (f.open(QIODevice::ReadOnly)) datos.insert(f.readAll());
        if (i.suffix() == QLatin1String("eml")) ++mensajes;
    }
    return datos;
}

// What a message's folder holds, for a failure's message.
inline std::string listado(const QString& carpeta) {
    QStringList nombres;
    for (const QFileInfo& i : QDir(carpeta).entryInfoList(QDir::Files))
        nombres << QStringLiteral("%1 (%2)").arg(i.fileName()).arg(i.size());
    return nombres.join(QLatin1String(", ")).toStdString();
}

// Python's reading of one message against what was stored: every word of every text part a mail
// program shows is in the stored body (unless `palabras` is false), every named part is a file
// of the message's folder byte for byte, and every attached message a message file.
inline void comparaConPython(const QJsonObject& leido, const QString& carpeta, bool palabras = true) {
    if (palabras) {
        const QSet<QString> faltan =
            palabrasDe(leido.value(QStringLiteral("palabras"))) - palabrasDe(leido.value(QStringLiteral("cuerpo")));
        EXPECT_TRUE(faltan.isEmpty()) << QStringList(faltan.begin(), faltan.end()).join(u' ').toStdString();
    }
    int mensajes = 0;
    const QSet<QByteArray> guardados = archivosDe(carpeta, mensajes);
    for (const QJsonValue& parte : leido.value(QStringLiteral("nombradas")).toArray())
        EXPECT_TRUE(guardados.contains(QByteArray::fromBase64(parte.toString().toLatin1())))
            << QByteArray::fromBase64(parte.toString().toLatin1()).left(80).toStdString()
            << "\nsaved: " << listado(carpeta);
    EXPECT_GE(mensajes, leido.value(QStringLiteral("mensajes")).toInt());
}
