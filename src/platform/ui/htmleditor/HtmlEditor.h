#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

// The HTML editor of the composer windows, over QTextEdit: a page is loaded from a local file
// or a resource of the program, edited in place and read back as markup.
//
// Nothing is ever fetched: the page's pictures are read only from local files and the
// program's resources (a picture elsewhere shows as a blank), no script runs, and a link is
// only text. Pictures that the user inserts in this session are remembered, so that a sender
// can tell them from pictures a loaded page merely points at.
class HtmlEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit HtmlEditor(QWidget* parent = nullptr);

    // Loads the page at `pagina` ("file:" or "qrc:"), read in the charset it declares
    // (Windows-1252 included), and emits Finalizado. A page that cannot be read leaves the
    // editor empty and returns false (Finalizado is emitted all the same).
    bool cargarPagina(const QUrl& pagina);
    // Replaces the page by `html`; relative addresses are read against `base`.
    void cargarHtml(const QString& html, const QUrl& base = QUrl());
    // The address of the page loaded (empty for markup set directly).
    QUrl pagina() const { return pagina_; }

    // The whole document as HTML, without the editor's own style properties.
    QString html() const;
    // Any text document as that HTML: the markup a mail carries of what a box shows.
    static QString htmlDe(const QTextDocument& documento);
    // The address of every picture of the document, as the markup writes it, in document order.
    QStringList imagenes() const;
    // A picture's address resolved against the page.
    QUrl direccion(const QString& imagen) const;

    // Pastes markup at the cursor.
    void pegarHtml(const QString& html);
    // Inserts the picture of a local file at the cursor and remembers it as inserted here.
    void insertarImagen(const QString& archivo);
    // The canonical paths of the pictures inserted since the editor was made.
    const QSet<QString>& imagenesInsertadas() const { return insertadas_; }

    // The document commands of the editing toolbar, by the names pages know them: "Bold",
    // "Italic", "Underline", "JustifyLeft", "JustifyCenter", "JustifyRight", "JustifyFull",
    // "Indent", "Outdent", "InsertOrderedList", "InsertUnorderedList", "InsertHorizontalRule";
    // "ForeColor" and "BackColor" with a Windows colour number (red in the lowest byte),
    // "FontName" with a family, "FontSize" with an HTML size 1 to 7, "CreateLink" with an
    // address. False, and nothing changed, for a command or value the editor cannot use.
    bool execCommand(const QString& comando, const QVariant& valor = QVariant());

    // Editable ("design mode" on) or read-only.
    void setDesignMode(bool activo) { setReadOnly(!activo); }

Q_SIGNALS:
    // A page finished loading.
    void Finalizado(const QUrl& pagina);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl pagina_;
    QSet<QString> insertadas_;
};
