#pragma once
#include <QList>
#include <QPair>
#include <QString>

// An HTML body names its inline pictures by "cid:" and the part's Content-ID; the intake saves
// those parts as files of the message's folder, beside the page the viewers write. The stored
// body names each such picture by its saved file instead, so the page reaches its pictures
// the way it reaches any file of its folder.
namespace ReferenciasCid {

// `html` with every "cid:ID" of a part in `partes` (Content-ID, saved file name) replaced by
// the file's name, percent-encoded; references to other identifiers stay as they are.
QString nombrarPartes(const QString& html, const QList<QPair<QString, QString>>& partes);

}  // namespace ReferenciasCid
