#include "docpages/VentanaPagina.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "commontools/FixedWidth.h"
#include "commontools/TextTools.h"
#include "core_ui/IniciarAplicacion.h"
#include "core/LineaParametros.h"
#include "richtext/ColoresHtml.h"
#include "docpages/clsConsCptesVtas.h"
#include "errors/ErrorInfo.h"
#include "fields/KeyPreview.h"
#include "windows/SetupForm.h"
#include "workstation/Windows1252.h"
#include "workstation/Workstation.h"

namespace {

// Qt matches style classes by case, the suite's pages do not (and write them in mixed case):
// the copy handed to Qt has every class name lower-cased, in the markup and in the sheet.
QString clasesEnMinusculas(QString texto, const QRegularExpression& patron) {
    QString salida;
    qsizetype desde = 0;
    for (auto it = patron.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        salida += QStringView(texto).mid(desde, m.capturedStart(2) - desde);
        salida += m.captured(2).toLower();
        desde = m.capturedEnd(2);
    }
    salida += QStringView(texto).mid(desde);
    return salida;
}

const QRegularExpression kClaseMarcado(QStringLiteral("(\\bclass\\s*=\\s*)([A-Za-z0-9_-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kClaseHoja(QStringLiteral("(\\.)([A-Za-z][A-Za-z0-9_-]*)"));

// One printer for the program's life, as the browser keeps its page set-up.
QPrinter& impresora() {
    static QPrinter p(QPrinter::HighResolution);
    return p;
}

}  // namespace

VentanaPagina::VentanaPagina(const QString& nombre, const QString& caption, DespachoEnlaces::Manejador manejador)
    : QWidget(nullptr, Qt::Window), manejador_(manejador) {
    setObjectName(nombre);
    setWindowTitle(caption);
    resize(636, 448);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* clave;
        const char* tip;
    } botones[] = {{"BUSCAR_TEXTO", "Buscar Texto"},
                   {"VISTA_PRELIMINAR", "Vista Preliminar"},
                   {"IMPRIMIR", "Imprimir"},
                   {"IMPR_CFG", "Configurar Impresora"},
                   {"MAIL", "Enviar Via Mail"},
                   {"CONSULTAR", "Consultar"},
                   {"SALIR", "Salir"}};
    for (const auto& b : botones) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.tip));
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QString::fromUtf8(b.tip));
        const QString clave = QLatin1String(b.clave);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
    }

    BarraBuscar = new QWidget(this);
    BarraBuscar->setObjectName(QStringLiteral("BarraBuscar"));
    auto* filaBuscar = new QHBoxLayout(BarraBuscar);
    filaBuscar->setContentsMargins(0, 0, 0, 0);
    filaBuscar->addWidget(new QLabel(QStringLiteral("Buscar:"), BarraBuscar));
    txtBuscar = new QLineEdit(BarraBuscar);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    filaBuscar->addWidget(txtBuscar, 1);
    auto* siguiente = new QPushButton(QStringLiteral("Siguiente"), BarraBuscar);
    siguiente->setObjectName(QStringLiteral("cmdBuscarSiguiente"));
    filaBuscar->addWidget(siguiente);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &VentanaPagina::buscarSiguiente);
    connect(siguiente, &QPushButton::clicked, this, &VentanaPagina::buscarSiguiente);
    BarraBuscar->hide();

    wbExplorer = new QTextBrowser(this);
    wbExplorer->setObjectName(QStringLiteral("wbExplorer"));
    // The page's links are the document links of the drill-down: the window's handler reads
    // them; nothing is ever followed as an address, and nothing is fetched.
    wbExplorer->setOpenLinks(false);
    wbExplorer->setOpenExternalLinks(false);
    wbExplorer->viewport()->installEventFilter(this);
    connect(wbExplorer, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // The link as the page wrote it: QUrl would fold its percent-encoded parts back.
        QString enlace = anclaPulsada_;
        anclaPulsada_.clear();
        if (enlace.isEmpty() || QUrl(enlace) != url) enlace = wbExplorer->textCursor().charFormat().anchorHref();
        if (enlace.isEmpty() || QUrl(enlace) != url) enlace = url.toString();
        bool cancelar = true;
        wbExplorer_BeforeNavigate2(enlace, cancelar);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    layout->addWidget(BarraBuscar);
    layout->addWidget(wbExplorer, 1);

    // The cancel key (Ctrl+Break) hides the window and unloads it; Escape is not the window's.
    connect(new KeyPreview(this), &KeyPreview::keyDown, this, [this](int* keyCode, Qt::KeyboardModifiers mods) {
        const bool cancelar = *keyCode == Qt::Key_Cancel || (*keyCode == Qt::Key_Pause && (mods & Qt::ControlModifier));
        if (cancelar) {
            *keyCode = 0;
            Form_Unload();
        } else if (*keyCode == Qt::Key_F && (mods & Qt::ControlModifier)) {
            *keyCode = 0;
            Toolbar1_ButtonClick(QStringLiteral("BUSCAR_TEXTO"));
        }
    });

    // Every load checks the user again and records the access. A refused or cancelled check
    // closes only this window: the program goes on.
    bool cancelado = false;
    try {
        cancelado = IniciarAplicacion(false, QString(), nullptr, 3) == ResultadoInicio::Terminar;
    } catch (const BuzonError&) {}
    try {
        CommonTools::SetupForm(this);
    } catch (const BuzonError&) {}
    if (cancelado)
        QMetaObject::invokeMethod(
            this, [this] { Form_Unload(); }, Qt::QueuedConnection);
}

VentanaPagina::~VentanaPagina() = default;

void VentanaPagina::PrepararPagina(const QString& archivo, const QString& caption) {
    carpetaTemporal_ = CommonTools::WithBackslash(Workstation::TempFolder());
    rutaPagina_ = carpetaTemporal_ + archivo;
    setWindowTitle(caption);
}

void VentanaPagina::NavegarArchivo(const QString& ruta) {
    // The head declares a charset no reader knows; the page is Windows-1252 as written.
    QFile pagina(ruta);
    QString html;
    if (pagina.open(QIODevice::ReadOnly)) html = Windows1252::decode(pagina.readAll());
    QString hoja;
    QFile css(carpetaTemporal_ + QLatin1String(clsConsCptesVtas::kHojaEstilo));
    if (css.open(QIODevice::ReadOnly)) hoja = clasesEnMinusculas(Windows1252::decode(css.readAll()), kClaseHoja);
    wbExplorer->setSearchPaths({carpetaTemporal_});
    wbExplorer->document()->setDefaultStyleSheet(hoja);
    wbExplorer->document()->setBaseUrl(QUrl::fromLocalFile(carpetaTemporal_));
    wbExplorer->setHtml(clasesEnMinusculas(ColoresParaQt(html), kClaseMarcado));
}

void VentanaPagina::wbExplorer_BeforeNavigate2(const QString& URL, bool& Cancel) {
    const DespachoEnlaces::Despacho d = DespachoEnlaces::Despachar(manejador_, URL, rutaPagina_);
    Cancel = d.cancelar;
    if (!d.articulo.isEmpty()) LanzarProgramaArticulos(d.articulo);
    if (d.visor) AbridorVisores::Abrir(*d.visor);
}

bool VentanaPagina::eventFilter(QObject* watched, QEvent* event) {
    if (watched == wbExplorer->viewport() && event->type() == QEvent::MouseButtonRelease)
        anclaPulsada_ = wbExplorer->anchorAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

void VentanaPagina::buscarSiguiente() {
    const QString texto = txtBuscar->text();
    if (texto.isEmpty()) return;
    if (!wbExplorer->find(texto)) {
        // From the top again, as the browser's find does at the end of the page.
        wbExplorer->moveCursor(QTextCursor::Start);
        wbExplorer->find(texto);
    }
}

void VentanaPagina::ImprimirEn(QPrinter* printer) { wbExplorer->document()->print(printer); }

void VentanaPagina::Toolbar1_ButtonClick(const QString& key) {
    const QString k = key.toUpper();
    if (k == QLatin1String("IMPRIMIR")) {
        QPrintDialog dialogo(&impresora(), this);
        if (dialogo.exec() == QDialog::Accepted) ImprimirEn(&impresora());
    } else if (k == QLatin1String("BUSCAR_TEXTO")) {
        BarraBuscar->show();
        txtBuscar->setFocus();
        txtBuscar->selectAll();
    } else if (k == QLatin1String("VISTA_PRELIMINAR")) {
        QPrintPreviewDialog vista(&impresora(), this);
        vista.setObjectName(QStringLiteral("VistaPreliminar"));
        connect(&vista, &QPrintPreviewDialog::paintRequested, this, &VentanaPagina::ImprimirEn);
        vista.exec();
    } else if (k == QLatin1String("IMPR_CFG")) {
        QPageSetupDialog dialogo(&impresora(), this);
        dialogo.exec();
    } else if (k == QLatin1String("MAIL")) {
        Mail();
    } else if (k == QLatin1String("SALIR")) {
        Form_Unload();
    }
}

void VentanaPagina::closeEvent(QCloseEvent* event) {
    event->ignore();
    Form_Unload();
}

void VentanaPagina::resizeEvent(QResizeEvent* event) {
    // The layout places the browser under the toolbar; a minimized window is left alone.
    if (isMinimized()) return;
    QWidget::resizeEvent(event);
}

void LanzarProgramaArticulos(const QString& codigo) {
    // The program folder, where MenuExes starts it from (never the current folder).
    const QString programa =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(DespachoEnlaces::kProgramaArticulos));
    if (!QFileInfo::exists(programa)) return;
    QString adicional;
    qint64 proceso = 0;
    MenuExes(QStringLiteral("shell:") + QLatin1String(DespachoEnlaces::kProgramaArticulos) +
                 QStringLiteral(" @idarticulo=") + CommonTools::PadCode(codigo, 25),
             adicional, proceso);
}
