#pragma once
#include <QString>

// How the mailbox shows a message's subject: one without a subject shows "(sin asunto)", as mail
// programs do, rather than a blank. Only what is shown: the row, a reply and a quote keep the
// subject as it came.
inline QString asuntoMostrado(const QString& asunto) {
    return asunto.trimmed().isEmpty() ? QStringLiteral("(sin asunto)") : asunto;
}
