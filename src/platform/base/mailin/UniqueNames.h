#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Names for files saved side by side in one folder, none taking another's place. Names are
// compared ignoring case (the folder may be on a Windows share).
//
//   uniqueNames({"foto.jpg", "Foto.jpg"}, MailAttachment::numberedName)  // "foto.jpg", "Foto (2).jpg"
//
// The first of a name keeps it; a later one gets `numbered(name, n)` for n = 2, 3... The names
// numbered alike (the same text before the number, the same after it, however the number's
// width cuts them) share one counter of the next number to try, so a message of thousands of
// files of one name, or of names that only differ where the number cuts them, costs one try
// per file and not one per earlier file; a number the sender already used costs that name one
// more try. `tries`, when given, receives how many numbered names were tried.
QStringList uniqueNames(const QStringList& names, const std::function<QString(const QString& name, int n)>& numbered,
                        int* tries = nullptr);
