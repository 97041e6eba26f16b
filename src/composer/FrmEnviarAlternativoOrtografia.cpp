// The spelling check of the rich-text box: each word the Spanish dictionary does not know is
// shown with its suggestions, and a replacement takes that word's own place and format.
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include "composer/FrmEnviarAlternativo.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SpellDialog.h"
#include "richtext/RichTextBox.h"
#include "spelling/CorrectorOrtografico.h"

void FrmEnviarAlternativo::CorregirOrtografia() {
    const std::unique_ptr<CorrectorOrtografico> corrector = CorrectorOrtografico::abrir();
    if (!corrector) {
        Dialogs::MsgBox(QStringLiteral("No se encontró el diccionario de español: el texto queda como está."),
                        Dialogs::Exclamation, QStringLiteral("Corrector ortografico"));
        return;
    }
    QTextDocument* documento = TxtMensaje->document();
    static const QRegularExpression palabra(QStringLiteral("\\p{L}+"), QRegularExpression::UseUnicodePropertiesOption);
    qsizetype desde = 0;
    for (;;) {
        // Read again after each replacement: a correction may split or join words, and the
        // words after it are found where they now are.
        const QString texto = documento->toPlainText();
        const QRegularExpressionMatch m = palabra.match(texto, desde);
        if (!m.hasMatch()) break;
        desde = m.capturedEnd();
        const QString encontrada = m.captured();
        if (corrector->correcta(encontrada)) continue;
        const std::optional<Dialogs::SpellAnswer> respuesta =
            Dialogs::AskSpelling({encontrada, corrector->sugerencias(encontrada)});
        if (!respuesta) break;
        if (!respuesta->replace) continue;
        QTextCursor cursor(documento);
        cursor.setPosition(static_cast<int>(m.capturedStart()) + 1);
        const QTextCharFormat formato = cursor.charFormat();
        cursor.setPosition(static_cast<int>(m.capturedStart()));
        cursor.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
        cursor.insertText(respuesta->replacement, formato);
        desde = m.capturedStart() + respuesta->replacement.size();
    }
}
