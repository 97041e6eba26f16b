#pragma once
#include <QTextEdit>

// The rich-text box of the suite's windows: a text box whose content is read and written as
// RTF (through the one RTF reader and writer) or as plain text. Pictures and objects of an RTF
// text are skipped, as the reader does; pasted rich text keeps its formatting, pasted pictures
// are kept as they come. Any text, of any shape, is laid out in time linear in its size, as
// it is written.
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // The content as RTF.
    QString TextRTF() const;
    // Replaces the content: RTF with its formatting, any other text as plain text.
    void setTextRTF(const QString& rtf);
    // The plain text, paragraphs separated by "\n".
    QString Text() const;
    void setText(const QString& texto);

    // The clipboard form of rich text among the suite's programs.
    static inline const QString kFormatoRtf = QStringLiteral("text/rtf");

protected:
    // Cut and copy carry the selection as RTF and as plain text; a paste takes the RTF first,
    // so formatting survives between rich-text boxes.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
