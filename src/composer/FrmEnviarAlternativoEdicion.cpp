// The composer's editing toolbars, the table insertion, the typing box over the page and
// which toolbar shows.
#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <iterator>

#include "composer/ComboDesplegable.h"
#include "composer/EnvioAlternativo.h"
#include "composer/FrmEnviarAlternativo.h"
#include "dialogs/Dialogs.h"
#include "dialogs/FileDialog.h"
#include "htmleditor/HtmlEditor.h"
#include "richtext/RichTextBox.h"

namespace {

// Toolbar1 by position: the tooltip and the editor's command ("" for a separator; the colour,
// picture, link and table buttons have their own steps).
struct BotonHtml {
    const char* clave;
    const char* tooltip;
    const char* comando;
};
const BotonHtml kToolbar1[] = {
    {"k1", "Negrita", "Bold"},
    {"k2", "Cursiva", "Italic"},
    {"k3", "Subrayado", "Underline"},
    {"", "", ""},
    {"k4", "Color de Fuente", "ForeColor"},
    {"k5", "Color de Fondo", "BackColor"},
    {"k6", "Insertar Imágen", "InsertImage"},
    {"k7", "Insertar Hipervínculo", "CreateLink"},
    {"k8", "Insertar Línea", "InsertHorizontalRule"},
    {"k9", "Insertar Tabla", "InsertTable"},
    {"", "", ""},
    {"k10", "Alinear a la Izquierda", "JustifyLeft"},
    {"k11", "Centrar", "JustifyCenter"},
    {"k12", "Insertar a la Derecha", "JustifyRight"},
    {"k13", "Justificar", "JustifyFull"},
    {"", "", ""},
    {"k14", "Aumentar Sangría", "Indent"},
    {"k15", "Disminuir Sangría", "Outdent"},
    {"k16", "Numeración", "InsertOrderedList"},
    {"k17", "Viñetas", "InsertUnorderedList"},
};

// tbToolBar by key, with the design's tooltips.
struct BotonRtf {
    const char* clave;
    const char* tooltip;
};
const BotonRtf kTbToolBar[] = {
    {"Cut", "Cortar"},         {"Copy", "Copiar"},        {"Paste", "Pegar"},
    {"Bold", "Negrita"},       {"Italic", "Cursiva"},     {"Underline", "Subrayado"},
    {"Align Left", "Alinear Izquierda"}, {"Center", "Centrar"}, {"Align Right", "Alinear Derecha"},
    {"Spell Check", "Corrector ortografico"}, {"Font Color", "Color"}, {"Bullets", "Insertar Viñetas"},
    {"Font", "Fuente"},
};

}  // namespace

// The program's icons 101 to 118 under the keys "k1" to "k18"; a key without an icon has none.
QIcon FrmEnviarAlternativo::IconoBarra(const QString& clave) {
    bool ok = false;
    const int n = clave.mid(1).toInt(&ok);
    if (!clave.startsWith(QLatin1Char('k')) || !ok || n < 1 || n > 18) return {};
    return QIcon(QStringLiteral(":/composer/iconos/%1.png").arg(100 + n));
}

void FrmEnviarAlternativo::crearBarras() {
    int indice = 0;
    for (const BotonHtml& b : kToolbar1) {
        ++indice;
        if (!*b.clave) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.tooltip));
        a->setObjectName(QStringLiteral("Toolbar1_") + QLatin1String(b.clave));
        a->setIcon(IconoBarra(QLatin1String(b.clave)));
        a->setToolTip(QString::fromUtf8(b.tooltip));
        connect(a, &QAction::triggered, this, [this, indice] { Toolbar1_ButtonClick(indice); });
    }
    for (const BotonRtf& b : kTbToolBar) {
        const QString clave = QString::fromLatin1(b.clave);
        QAction* a = tbToolBar->addAction(QString::fromUtf8(b.tooltip));
        a->setObjectName(QStringLiteral("tbToolBar_") + clave);
        a->setToolTip(QString::fromUtf8(b.tooltip));
        connect(a, &QAction::triggered, this, [this, clave] { tbToolBar_ButtonClick(clave); });
        // From the spelling on, the commands show in the second row.
        if (clave == QLatin1String("Spell Check") || !tbToolBar2->actions().isEmpty()) {
            tbToolBar->removeAction(a);
            tbToolBar2->addAction(a);
        }
    }
    if (auto* c = qobject_cast<ComboDesplegable*>(CmbFuente))
        connect(c, &ComboDesplegable::DropDown, this, &FrmEnviarAlternativo::CmbFuente_DropDown);
    if (auto* c = qobject_cast<ComboDesplegable*>(CmbTamanio))
        connect(c, &ComboDesplegable::DropDown, this, &FrmEnviarAlternativo::CmbTamanio_DropDown);
    connect(Text1, &QTextEdit::textChanged, this, &FrmEnviarAlternativo::Text1_Change);
    connect(WebBrowser1, &HtmlEditor::Finalizado, this, &FrmEnviarAlternativo::WebBrowser1_Finalizado);
}

void FrmEnviarAlternativo::Toolbar1_ButtonClick(int Index) {
    if (Index < 1 || Index > static_cast<int>(std::size(kToolbar1))) return;
    const QString comando = QString::fromLatin1(kToolbar1[Index - 1].comando);
    if (comando.isEmpty()) return;
    if (comando == QLatin1String("ForeColor") || comando == QLatin1String("BackColor") ||
        comando == QLatin1String("InsertTable")) {
        BotonConSelector(Index, comando);
    } else if (comando == QLatin1String("InsertImage")) {
        // A local picture only: the editor remembers it as inserted here, so the send attaches it.
        FileDialog dialogo;
        dialogo.DialogTitle = QStringLiteral("Insertar imagen");
        dialogo.Filter = QStringLiteral("Imágenes|*.gif;*.jpg;*.jpeg;*.jpe;*.bmp;*.png|Todos los archivos(*.*)|*.*");
        if (dialogo.ShowOpen() && QFileInfo(dialogo.FileName).isFile()) WebBrowser1->insertarImagen(dialogo.FileName);
    } else if (comando == QLatin1String("CreateLink")) {
        const std::optional<QString> direccion =
            Dialogs::InputBox(QStringLiteral("Dirección del vínculo:"), QStringLiteral("Insertar Hipervínculo"),
                              QStringLiteral("http://"));
        if (direccion) WebBrowser1->execCommand(comando, *direccion);
    } else {
        WebBrowser1->execCommand(comando);
    }
    WebBrowser1->setFocus();
}

QString FrmEnviarAlternativo::HtmlTabla(long columnas, long filas) {
    // The width with a point whatever the locale: "33,33%" is no width to a mail reader.
    const QString ancho = QString::number(100.0 / static_cast<double>(columnas), 'g', 15);
    QString html = QStringLiteral("<TABLE cellSpacing=1 cellPadding=1 width='100%' border=1>");
    for (long f = 0; f < filas; ++f) {
        html += QStringLiteral("<tr>");
        for (long c = 0; c < columnas; ++c) html += QStringLiteral("<td width='") + ancho + QStringLiteral("%'>&nbsp;</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void FrmEnviarAlternativo::InsertarTabla(long columnas, long filas) {
    if (columnas < 1 || filas < 1) return;
    WebBrowser1->pegarHtml(HtmlTabla(columnas, filas));
}

void FrmEnviarAlternativo::tbToolBar_ButtonClick(const QString& Key) {
    const auto es = [&](const char* clave) { return Key.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0; };
    RichTextBox* caja = TxtMensaje;
    QTextCharFormat f;
    const QTextCharFormat actual = caja->textCursor().charFormat();
    // A toggle reads the format where the selection ends: a mixed selection counts as not set
    // only when its last character is not.
    if (es("Cut")) {
        caja->cut();
    } else if (es("Copy")) {
        caja->copy();
    } else if (es("Paste")) {
        caja->paste();
    } else if (es("Bold")) {
        f.setFontWeight(actual.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        caja->mergeCurrentCharFormat(f);
    } else if (es("Italic")) {
        f.setFontItalic(!actual.fontItalic());
        caja->mergeCurrentCharFormat(f);
    } else if (es("Underline")) {
        f.setFontUnderline(!actual.fontUnderline());
        caja->mergeCurrentCharFormat(f);
    } else if (es("Align Left")) {
        caja->setAlignment(Qt::AlignLeft);
    } else if (es("Center")) {
        caja->setAlignment(Qt::AlignHCenter);
    } else if (es("Align Right")) {
        caja->setAlignment(Qt::AlignRight);
    } else if (es("Bullets")) {
        QTextCursor cursor = caja->textCursor();
        if (QTextList* lista = cursor.currentList()) {
            const QTextBlock desde = caja->document()->findBlock(cursor.selectionStart());
            const QTextBlock hasta = caja->document()->findBlock(cursor.selectionEnd());
            for (QTextBlock b = desde; b.isValid(); b = b.next()) {
                lista->remove(b);
                QTextCursor c(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                c.setBlockFormat(bf);
                if (b == hasta) break;
            }
        } else {
            cursor.createList(QTextListFormat::ListDisc);
        }
    } else if (es("Spell Check")) {
        CorregirOrtografia();
    } else if (es("Font Color")) {
        // A cancelled dialog leaves the selection as it was.
        const QColor inicial = actual.foreground().style() == Qt::NoBrush ? caja->palette().text().color()
                                                                          : actual.foreground().color();
        if (const std::optional<QColor> color = Dialogs::PickColor(inicial)) {
            f.setForeground(*color);
            caja->mergeCurrentCharFormat(f);
        }
    } else {
        // "Font" and any key not listed: the font dialog gives the selection its family and size.
        const QFont inicial = caja->currentFont();
        if (const std::optional<QFont> fuente = Dialogs::PickFont(inicial)) {
            f.setFontFamilies(QStringList{fuente->family()});
            if (fuente->pointSizeF() > 0) f.setFontPointSize(fuente->pointSizeF());
            caja->mergeCurrentCharFormat(f);
        }
    }
}

void FrmEnviarAlternativo::WebBrowser1_Finalizado() {
    // Where the engine cannot run the editor is now a plain box: its buttons say so.
    Form_Resize();
    // A page that loads after typing began (the reply's page under the blank start page) gets
    // the typed text at its head too.
    if (!Text1->Text().isEmpty()) Text1_Change();
}

void FrmEnviarAlternativo::Text1_Change() {
    // The same paragraphs the send puts ahead of the quote: the window shows what goes out. A
    // long paste held in the box is written and given to the engine once; a key typed under it
    // gives the engine only the part typed in.
    if (Text1->heldGeneration() != generacionRetenida_) {
        generacionRetenida_ = Text1->heldGeneration();
        htmlRetenido_ = RespuestaHtml(Text1->heldText());
    }
    WebBrowser1->ponerEncabezado(htmlRetenido_, RespuestaHtml(Text1->toPlainText()));
}

void FrmEnviarAlternativo::Form_Resize() {
    const bool html = !WebBrowser1->isHidden();
    Toolbar1->setVisible(html);
    tbToolBar->setVisible(!html);
    tbToolBar2->setVisible(!html);
    // Bold, colour, picture, list... act on a page: a plain box has none.
    const bool pagina = !WebBrowser1->sinMotor();
    Toolbar1->setEnabled(pagina);
    CmbFuente->setEnabled(pagina);
    CmbTamanio->setEnabled(pagina);
}

void FrmEnviarAlternativo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmEnviarAlternativo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Resize();
    mostrarRemitente();
}
