// The composer's two file buttons: the attachments chosen through "..." and the hidden
// "Cargar Imagen" that puts a picture into the rich-text box.
#include <QImage>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "composer/FrmEnviarAlternativo.h"
#include "dialogs/Dialogs.h"
#include "dialogs/FileDialog.h"
#include "richtext/RichTextBox.h"

namespace {

// The number and text the suite's picture loader gives for a file it cannot read.
constexpr int kImagenNoValida = 481;

}  // namespace

void FrmEnviarAlternativo::cmdBrowse_Click() {
    FileDialog dialogo;
    dialogo.DialogTitle = QStringLiteral("Select File Attachment(s)");
    dialogo.Filter = QStringLiteral(
        "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif");
    dialogo.MultiSelect = true;
    // A cancelled dialog changes nothing and tells nothing: the person chose not to attach.
    if (!dialogo.ShowOpen()) return;
    // The box lists full paths joined by ";", the form the send reads.
    QString adjuntos = txtAttach->text();
    for (const QString& ruta : std::as_const(dialogo.FileNames)) {
        if (!adjuntos.isEmpty()) adjuntos += QLatin1Char(';');
        adjuntos += ruta;
    }
    txtAttach->setText(adjuntos);
}

void FrmEnviarAlternativo::CmdCargarImg_Click() {
    // A text too long to edit is shown read-only and sent as it came: a picture has no place in it.
    if (TxtMensaje->isLongText()) {
        Dialogs::MsgBox(
            QStringLiteral("El texto es demasiado largo para editarlo aquí: no se le pueden agregar imágenes."),
            Dialogs::OKOnly | Dialogs::Exclamation);
        return;
    }
    FileDialog dialogo;
    dialogo.DialogTitle = QStringLiteral("Insertar imagen");
    dialogo.Filter = QStringLiteral(
        "Todos los archivos de imágenes|*.gif;*.jpg;*.jpe;*.bmp;*.png|Imágenes GIF (*.gif)|*.gif|Imágenes JPG (*.jpg, "
        "*.jpe)|*.jpg;*.jpe|Imágenesde mapas de bits (*.bmp)|*.bmp|Todos los archivos(*.*)|*.*");
    dialogo.InitDir = ultimaImagen_;
    if (!dialogo.ShowOpen()) return;
    ultimaImagen_ = dialogo.FileName;
    const QImage imagen(dialogo.FileName);
    if (imagen.isNull()) {
        Dialogs::MsgBox(QStringLiteral("Error %1 Imagen no válida").arg(kImagenNoValida), Dialogs::OKOnly);
        return;
    }
    // Straight into the box's document: the clipboard keeps what the person had copied.
    const QUrl nombre = QUrl::fromLocalFile(dialogo.FileName);
    TxtMensaje->document()->addResource(QTextDocument::ImageResource, nombre, imagen);
    QTextImageFormat formato;
    formato.setName(nombre.toString());
    formato.setWidth(imagen.width());
    formato.setHeight(imagen.height());
    QTextCursor cursor = TxtMensaje->textCursor();
    cursor.insertImage(formato);
    TxtMensaje->setTextCursor(cursor);
}
