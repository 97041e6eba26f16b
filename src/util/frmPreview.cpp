/*
 * Shows recorded page pictures on screen and replays the same recordings on the printer. A caller
 * sets the size with SizePreview, adds pages, draws into their pictures and shows the window;
 * mostrarPagina then turns one page into a pixmap for picChild. Zooming only resizes that label,
 * and AjustarVista fits the scroll bars to it. Scroll values are in twips and widget geometry in
 * pixels, so aTwips and Twips::px convert at each crossing.
 */
#include "util/frmPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "dialogs/Dialogs.h"
#include "util/ImpresoraSistema.h"
#include "util/clsMW.h"
#include "windows/FilaControles.h"
#include "windows/Twips.h"

namespace {

// The QPointer becomes null by itself when the window is deleted on closing, so instance() then
// builds a fresh one and actual() returns nullptr.
QPointer<frmPreview>& unica() {
    static QPointer<frmPreview> w;
    return w;
}

const QString kErrorImpresora = QStringLiteral("Make sure that you have a printer installed.  If a ") +
                                QStringLiteral("printer is installed, go into your printer properties ") +
                                QStringLiteral("look under the Setup tab, and make sure the ICM checkbox ") +
                                QStringLiteral("is checked and try printing again.");

// Twips are 1440 to the inch, and kPorPixel is how many of them one screen pixel covers.
int aTwips(int px) { return qRound(px * Twips::kPorPixel); }

}  // namespace

frmPreview* frmPreview::instance() {
    if (!unica()) unica() = new frmPreview;
    return unica().data();
}

frmPreview* frmPreview::actual() { return unica().data(); }

frmPreview::frmPreview() : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(Twips::px(12000), Twips::px(9000));

    picToolbar = new QWidget(this);
    picToolbar->setObjectName(QStringLiteral("picToolbar"));
    const char* textos[3] = {"Imprimir", "+", "--"};
    const int lugares[3][2] = {{180, 795}, {1200, 495}, {1800, 495}};
    for (int i = 0; i < 3; ++i) {
        btnPreview[i] = new QPushButton(QString::fromLatin1(textos[i]), picToolbar);
        btnPreview[i]->setObjectName(QStringLiteral("btnPreview_%1").arg(i));
        btnPreview[i]->setGeometry(Twips::rect(lugares[i][0], 60, lugares[i][1], 315));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        btnPreview[i]->setAutoDefault(false);
    }
    cboPercent = new QComboBox(picToolbar);
    cboPercent->setObjectName(QStringLiteral("cboPercent"));
    cboPercent->setGeometry(Twips::rect(2640, 60, 855, 315));
    cmdClose = new QPushButton(QStringLiteral("Cerrar"), picToolbar);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(Twips::rect(3720, 60, 855, 315));
    cmdClose->setAutoDefault(false);

    picParent = new QFrame(this);
    picParent->setObjectName(QStringLiteral("picParent"));
    picParent->setFrameShape(QFrame::Box);
    picChild = new QLabel(picParent);
    picChild->setObjectName(QStringLiteral("picChild"));
    // Lets the label stretch its pixmap to its own size, which is what makes zooming a mere
    // resize.
    picChild->setScaledContents(true);
    // The page is larger than its frame and moves under the preview's own scroll bars.
    picChild->setProperty("superpuesto", true);
    hscPreview = new QScrollBar(Qt::Horizontal, picParent);
    hscPreview->setObjectName(QStringLiteral("hscPreview"));
    vscPreview = new QScrollBar(Qt::Vertical, picParent);
    vscPreview->setObjectName(QStringLiteral("vscPreview"));
    for (QScrollBar* b : {hscPreview, vscPreview}) {
        // Scroll bar units are twips: a single step, and so a wheel step through clsMW, moves the
        // page 500 / 1440, about a third of an inch. AjustarVista replaces the page step when it
        // shows a bar.
        b->setSingleStep(500);
        b->setPageStep(2000);
    }
    // Fills the square where the two scroll bars meet.
    imgCorner = new QLabel(picParent);
    imgCorner->setObjectName(QStringLiteral("imgCorner"));
    imgCorner->setGeometry(0, 0, Twips::px(240), Twips::px(240));
    imgCorner->setAutoFillBackground(true);
    imgCorner->hide();
    tabPreview = new QTabBar(this);
    tabPreview->setObjectName(QStringLiteral("tabPreview"));
    tabPreview->addTab(QStringLiteral("Pág 1"));

    // Page 1 exists from the start, together with its tab, so picture index and tab index begin in
    // step.
    paginas_.append(QPicture());
    // The frame's own resize is not reported to the dialog's resizeEvent, so it is watched to
    // place the bars inside it.
    picParent->installEventFilter(this);
    rueda_ = new clsMW(this);
    rueda_->InitMouseWheel(vscPreview);
    rueda_->InitMouseWheel(hscPreview);

    connect(btnPreview[0], &QPushButton::clicked, this, &frmPreview::ImprimirPaginas);
    connect(btnPreview[1], &QPushButton::clicked, this, &frmPreview::ZoomMas);
    connect(btnPreview[2], &QPushButton::clicked, this, &frmPreview::ZoomMenos);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // Drops the percent sign, so "150%" sets the zoom to 150. The guard skips the changes that
    // filling the list causes during construction, before a page size is set.
    connect(cboPercent, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (cargando_ || i < 0) return;
        zoom_ = cboPercent->itemText(i).chopped(1).toInt();
        PictureShow();
    });
    // The page moves against the bar: a larger value shifts the label further left, and on the
    // vertical bar further up.
    connect(hscPreview, &QScrollBar::valueChanged, this,
            [this](int v) { picChild->move(-Twips::px(v), picChild->y()); });
    connect(vscPreview, &QScrollBar::valueChanged, this,
            [this](int v) { picChild->move(picChild->x(), -Twips::px(v)); });
    connect(tabPreview, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0) mostrarPagina(i);
    });

    // Load.
    cargando_ = true;
    CargarZoom();
    zoom_ = 100;
    setWindowState(Qt::WindowMaximized);
    cargando_ = false;
}

void frmPreview::CargarZoom() {
    // The list runs downwards, from 200% at index 0 to 30% at index 17, with 100% at index 10.
    // ZoomMas and ZoomMenos rely on this order and on the step of 10.
    for (int z = 200; z >= 30; z -= 10) cboPercent->addItem(QString::number(z) + u'%');
    cboPercent->setCurrentIndex(cboPercent->findText(QStringLiteral("100%")));
    // The tool bar's buttons and the zoom, each as wide as its caption or its entries.
    FilaControles::enFila({btnPreview[0], btnPreview[1], btnPreview[2], cboPercent, cmdClose},
                          {btnPreview[0]->x(), btnPreview[0]->y()}, Twips::px(105));
}

void frmPreview::SizePreview(int lWidth, int lHeight) {
    tamano_ = QSize(lWidth, lHeight);
    const QSize px(std::max(1, Twips::px(lWidth)), std::max(1, Twips::px(lHeight)));
    // Every recording is emptied, so this must be called before the pages are drawn. The number of
    // pages and the zoom stay as they are.
    for (QPicture& pagina : paginas_) pagina = QPicture();
    picChild->setGeometry(QRect(QPoint(0, 0), px));
}

void frmPreview::AddPage(int PageNumber) {
    // Page 1 comes from the constructor. The picture is appended at the end while the tab goes to
    // PageNumber - 1, so pages have to be added in ascending order for each tab to open its own
    // picture: page 2 takes index 1 in both.
    if (PageNumber < 2) return;
    paginas_.append(QPicture());
    tabPreview->insertTab(PageNumber - 1, QStringLiteral("Pág ") + QString::number(PageNumber));
}

// Replays the recording at 100 % whatever the current zoom. The index is not checked here, so the
// caller must pass an existing page.
QImage frmPreview::congelar(int indice) const {
    QImage imagen(std::max(1, Twips::px(tamano_.width())), std::max(1, Twips::px(tamano_.height())),
                  QImage::Format_RGB32);
    // A new QImage has undefined contents, and the recording covers only what was drawn.
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawPicture(0, 0, paginas_[indice]);
    return imagen;
}

void frmPreview::mostrarPagina(int indice) {
    if (indice < 0 || indice >= paginas_.size()) return;
    // Drawing into a picture does not refresh the label; a page appears only once it is turned
    // into a pixmap here.
    picChild->setPixmap(QPixmap::fromImage(congelar(indice)));
    PictureShow();
}

void frmPreview::changeEvent(QEvent* e) {
    // Each activation shows page 1 again (the selected tab stays as it was).
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        picChild->move(0, 0);
        mostrarPagina(0);
    }
    QDialog::changeEvent(e);
}

void frmPreview::PictureShow() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts from the page size and not from the label's present one, so repeated zooming adds up
    // no rounding: 12000 twips at 150 % are 18000, whatever was shown before.
    picChild->resize(Twips::px(tamano_.width() * zoom_ / 100.0), Twips::px(tamano_.height() * zoom_ / 100.0));
    AjustarVista();
    QApplication::restoreOverrideCursor();
}

void frmPreview::AjustarVista() {
    const int alto = aTwips(picChild->height());
    const int ancho = aTwips(picChild->width());
    const int externoAlto = aTwips(picParent->height());
    const int externoAncho = aTwips(picParent->width());
    const int internoAlto = aTwips(picParent->contentsRect().height());
    const int internoAncho = aTwips(picParent->contentsRect().width());
    if (alto > externoAlto) {
        vscPreview->show();
        // The range is the part of the page that does not fit: 15000 twips of page in 9000 of
        // frame scroll from 0 to 6000. If a smaller range cuts the current value, the bar's
        // valueChanged moves the page along.
        vscPreview->setRange(0, alto - internoAlto);
        vscPreview->setPageStep(alto - externoAlto);
        imgCorner->show();
    } else {
        vscPreview->hide();
        imgCorner->hide();
    }
    if (ancho > externoAncho) {
        hscPreview->show();
        hscPreview->setRange(0, ancho - internoAncho);
        hscPreview->setPageStep(ancho - internoAncho);
        imgCorner->show();
    } else {
        hscPreview->hide();
        imgCorner->hide();
    }
}

void frmPreview::ZoomMas() {
    const int i = cboPercent->currentIndex();
    // Index 0 is the largest zoom, so going up means a lower index, and at 200% nothing happens.
    if (i - 1 < 0) return;
    zoom_ += 10;
    // The index change runs the combo's handler, which reads the same zoom from the entry and
    // calls PictureShow.
    cboPercent->setCurrentIndex(i - 1);
}

void frmPreview::ZoomMenos() {
    const int i = cboPercent->currentIndex();
    if (i + 1 >= cboPercent->count()) return;
    zoom_ -= 10;
    cboPercent->setCurrentIndex(i + 1);
}

void frmPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A minimized window has no useful size to lay out.
    if (isMinimized()) return;
    const int barra = Twips::px(495);
    const int pestanas = tabPreview->sizeHint().height();
    const int margen = Twips::px(100);
    picToolbar->setGeometry(0, 0, width(), barra);
    tabPreview->setGeometry(margen, height() - pestanas - margen, std::max(0, width() - 2 * margen), pestanas);
    // The frame takes what the tool bar and tabs leave. In a 600-pixel height with a bar of 33,
    // tabs of 24 and a margin of 7, it starts at 40 and is 529 high, ending at 569, just where the
    // tabs begin.
    picParent->setGeometry(margen, barra + margen, std::max(0, width() - 2 * margen),
                           std::max(0, height() - pestanas - barra - 2 * margen));
}

bool frmPreview::eventFilter(QObject* o, QEvent* e) {
    if (o == picParent && e->type() == QEvent::Resize) ubicarBarras();
    return QDialog::eventFilter(o, e);
}

void frmPreview::ubicarBarras() {
    const QRect interno = picParent->contentsRect();
    const int anchoV = vscPreview->sizeHint().width();
    const int altoH = hscPreview->sizeHint().height();
    vscPreview->setGeometry(interno.left() + interno.width() - anchoV, interno.top(), anchoV,
                            std::max(0, interno.height() - altoH));
    hscPreview->setGeometry(0, interno.height() - altoH, std::max(0, interno.width() - anchoV), altoH);
    imgCorner->setGeometry(vscPreview->x(), hscPreview->y(), anchoV, altoH);
    // The page label is a sibling of the bars and can be larger than the frame, so they are raised
    // to stay on top of it.
    vscPreview->raise();
    hscPreview->raise();
    imgCorner->raise();
    AjustarVista();
}

void frmPreview::ImprimirPaginas() {
    QPrinter& impresora = ImpresoraSistema();
    // The printer is held by reference, so its copy count is saved here and put back after the
    // loop, also when a job fails to start.
    const int copias = impresora.copyCount();
    // Each copy is a job of its own: the printer must not multiply the pages again.
    impresora.setCopyCount(1);
    for (int copia = 1; copia <= copias; ++copia) {
        QPainter p;
        if (!p.begin(&impresora)) {
            Dialogs::MsgBox(kErrorImpresora, Dialogs::OKOnly, QStringLiteral("Printer Error"));
            // A job that cannot start ends the remaining copies as well; the window still closes
            // below.
            break;
        }
        // A page keeps its size on paper: screen pixels to the printer's own dots.
        const double escala = impresora.resolution() * Twips::kPorPixel / 1440.0;
        p.scale(escala, escala);
        for (int i = 0; i < paginas_.size(); ++i) {
            p.drawPicture(0, 0, paginas_[i]);
            // A new sheet only between pages, as one after the last would come out blank.
            if (i + 1 < paginas_.size()) impresora.newPage();
        }
        p.end();
        // Sent after end(), when the job has been closed.
        Q_EMIT trabajoImpreso(copia);
    }
    impresora.setCopyCount(copias);
    close();
}
