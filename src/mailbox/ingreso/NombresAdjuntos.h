#pragma once
#include <QString>
#include <QStringList>

// The names a received message's attachments are saved under in its folder, each made once and
// saved as it is made (the inline pictures' references name the same files).
namespace NombresAdjuntos {

// How many characters of a long name are kept; a character beyond U+FFFF counts as one.
constexpr int kLargo = 50;

// The name `nombre` (a plain name, MailAttachment::fileName) is saved under when no other
// attachment takes it: a name of up to 50 characters as it is; a longer one cut to its first
// 50 characters (without the blanks or dots the cut leaves at its end) followed by its
// extension, what follows its last dot. An "extension" too long for the file systems' 255
// bytes beside them is no extension: the name is its first 50 characters alone.
QString cortado(const QString& nombre);

// `cortado` for the n-th attachment of that name: "informe (2).pdf". The part before the
// extension gives way to the number, so it stays within 50 characters with it.
QString numerado(const QString& cortado, int n);

// The names of a message's attachments, in their order: cut, then numbered where an earlier
// one took the name (ignoring case), in time linear in their count.
QStringList nombrar(const QStringList& nombres);

}  // namespace NombresAdjuntos
