/*
 * Builds the window for one stored mail message and answers clicks on its folder link, its
 * attachments and the links in its page. The constructor creates the controls at starting
 * positions, and ajustar lays them out again on every resize. The handlers that open files or
 * folders keep no path of their own: they combine the mailbox's DirAdjuntos with the UIDL held in
 * the hidden LblUID, so that label must match the message on display before a click.
 * AperturaArchivos does the opening and is told which folders count as roots.
 */
#include "mailbox/FrmWbCorreo.h"

#include <algorithm>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <type_traits>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "commontools/Interaction.h"
#include "dialogs/StepRunner.h"
#include "mailbox/AdjuntosMensaje.h"
#include "mailbox/AperturaArchivos.h"
#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "workstation/DataFolder.h"

namespace {

constexpr int kTwCorreo = FrmWbCorreo::TwipsPorPixel;
// Integer division drops the remainder: 345 twips give 23 pixels, and 800 give 53, not 53.3.
int aPxCorreo(int twips) { return twips / kTwCorreo; }

// The new widget belongs to padre through Qt's parent link, so it is destroyed with the window and
// needs no delete.
template <typename T>
T* controlCorreo(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    // Labels show subjects, addresses and names from mail and the database: as plain text,
    // so no markup in them can restyle the window or make it load a picture.
    if constexpr (std::is_base_of_v<QLabel, T>) w->setTextFormat(Qt::PlainText);
    return w;
}

// Position and size arrive in twips and are converted here; puntos is already a font size in
// points and is used as given.
QLabel* etiquetaCorreo(QWidget* padre, const char* nombre, int izquierda, int arriba, int ancho, int alto,
                       double puntos, const QString& texto = QString()) {
    auto* l = controlCorreo<QLabel>(padre, nombre);
    l->setGeometry(aPxCorreo(izquierda), aPxCorreo(arriba), aPxCorreo(ancho), aPxCorreo(alto));
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(puntos);
    l->setFont(f);
    l->setText(texto);
    return l;
}

}  // namespace

FrmWbCorreo::FrmWbCorreo() {
    setObjectName(QStringLiteral("FrmWbCorreo"));
    setWindowTitle(kCaption);
    // Closing must not make Qt delete the window as well, because closeEvent gives it up through
    // liberar.
    setAttribute(Qt::WA_DeleteOnClose, false);
    move(aPxCorreo(3915), aPxCorreo(870));
    // Qt holds back the resize event of a window not yet shown, so ajustar first runs once the
    // controls below, including the work-order strip, exist. It reads their pointers without
    // checking them.
    resize(aPxCorreo(12825), aPxCorreo(9300));

    LblAsunto = etiquetaCorreo(this, "LblAsunto", 480, 900, 12735, 345, 14.25);
    // font() returns a copy, so the bold version has to be set back on the label.
    QFont negrita = LblAsunto->font();
    negrita.setBold(true);
    LblAsunto->setFont(negrita);
    Image1 = etiquetaCorreo(this, "Image1", 120, 960, 240, 240, 9.75);
    Image1->setScaledContents(true);
    LblDe = etiquetaCorreo(this, "LblDe", 120, 1200, 12795, 285, 12);
    Label6 = etiquetaCorreo(this, "Label6", 120, 1680, 800, 255, 9.75, QStringLiteral("Enviado:"));
    LblFecha = etiquetaCorreo(this, "LblFecha", 960, 1680, 11715, 255, 9.75);
    Label7 = etiquetaCorreo(this, "Label7", 120, 1920, 800, 255, 9.75, QStringLiteral("Para:"));
    LblPara = etiquetaCorreo(this, "LblPara", 960, 1920, 12015, 255, 9.75);
    Label8 = etiquetaCorreo(this, "Label8", 120, 2160, 800, 255, 9.75, QStringLiteral("CC:"));
    LblCC = etiquetaCorreo(this, "LblCC", 960, 2160, 11940, 255, 9.75);
    Label1 = etiquetaCorreo(this, "Label1", 120, 2400, 840, 255, 9.75, QStringLiteral("Adjuntos:"));
    Image2 = etiquetaCorreo(this, "Image2", 960, 2400, 240, 240, 9.75);
    Image2->setPixmap(TiraAdjuntos::ImageList1(5));
    Image2->setScaledContents(true);
    lblAbrirCarpeta = controlCorreo<EtiquetaEnlace>(this, "lblAbrirCarpeta");
    lblAbrirCarpeta->setText(QStringLiteral("Abrir Carpeta"));
    lblAbrirCarpeta->move(aPxCorreo(1200), aPxCorreo(2400));
    lblAbrirCarpeta->adjustSize();
    // Never shown: its text carries the UIDL from which the click handlers find the message's
    // folder.
    LblUID = etiquetaCorreo(this, "LblUID", 4560, 2400, 3000, 255, 9.75);
    LblUID->hide();
    Adjuntos = new TiraAdjuntos(this, aPxCorreo(120), aPxCorreo(2685));
    RTxtMsj = controlCorreo<QTextEdit>(this, "RTxtMsj");
    RTxtMsj->setReadOnly(true);
    RTxtMsj->setGeometry(0, aPxCorreo(3000), aPxCorreo(12735), aPxCorreo(5655));
    // Created after RTxtMsj, so it is stacked above it when visible; ajustar gives both the same
    // rectangle.
    wbExplorer = controlCorreo<NavegadorMensaje>(this, "wbExplorer");
    wbExplorer->setGeometry(aPxCorreo(9720), aPxCorreo(5760), aPxCorreo(2895), aPxCorreo(3255));
    wbExplorer->hide();

    CmdResponder = controlCorreo<QPushButton>(this, "CmdResponder");
    CmdResponder->setText(QStringLiteral("Responder"));
    CmdResponder->setGeometry(aPxCorreo(11220), aPxCorreo(2340), aPxCorreo(1300), aPxCorreo(375));
    connect(CmdResponder, &QPushButton::clicked, this, &FrmWbCorreo::CmdResponder_Click);

    connect(lblAbrirCarpeta, &EtiquetaEnlace::clicked, this, &FrmWbCorreo::lblAbrirCarpeta_Click);
    connect(Adjuntos, &TiraAdjuntos::adjuntoPulsado, this, &FrmWbCorreo::LblAdjuntos_Click);
    connect(wbExplorer, &NavegadorMensaje::enlaceActivado, this, &FrmWbCorreo::wbExplorer_LinkClick);
    construirTiraOT();
}

// The strip is filled from the UIDL passed in, while a later click reads LblUID. Both must name
// the same message, or a file name from one would be looked up in the folder of another.
void FrmWbCorreo::CargaAdjuntos(const QString& lUIDL) {
    Adjuntos->cargar(PaginaMensaje::carpetaMensaje(FrmHistoricoEstado::instance().DirAdjuntos, lUIDL));
}

void FrmWbCorreo::CrearTemp(QString& NombreArch, int) { estado().ArchTmp2 = PaginaMensaje::CrearTemp(NombreArch); }

bool FrmWbCorreo::writeStyleCSS(const QString& strDirectorio) { return PaginaMensaje::writeStyleCSS(strDirectorio); }

int FrmWbCorreo::ObtieneIcono(QString& Extension) { return AdjuntosMensaje::ObtieneIcono(Extension); }

void FrmWbCorreo::lblAbrirCarpeta_Click() {
    const QString raiz = FrmHistoricoEstado::instance().DirAdjuntos;
    if (raiz.isEmpty()) return;
    const QString carpeta = PaginaMensaje::carpetaMensaje(raiz, LblUID->text().trimmed());
    if (!carpeta.isEmpty()) AperturaArchivos::abrirCarpeta(carpeta, {raiz});
}

// Index counts from zero: with three attachments, 0 to 2 are accepted. The name is appended to the
// folder with no separator added between them.
void FrmWbCorreo::LblAdjuntos_Click(int Index) {
    const QString raiz = FrmHistoricoEstado::instance().DirAdjuntos;
    const QString carpeta = PaginaMensaje::carpetaMensaje(raiz, LblUID->text().trimmed());
    if (carpeta.isEmpty() || Index < 0 || Index >= Adjuntos->cantidad()) return;
    AperturaArchivos::abrirArchivo(carpeta + Adjuntos->nombre(Index), {carpeta, raiz});
}

void FrmWbCorreo::wbExplorer_LinkClick(const QUrl& url) {
    // The link as its page wrote it: þ, ý and "\" must reach the rules undisturbed.
    const QString enlace = QUrl::fromPercentEncoding(url.toEncoded());
    const QString raiz = FrmHistoricoEstado::instance().DirAdjuntos;
    const QString carpeta = PaginaMensaje::carpetaMensaje(raiz, LblUID->text().trimmed());
    // Errors in the step below are reported through CommonTools::ReportError, whose answer goes
    // back to the runner.
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
    // The whole opening is a single step, so each return inside it ends the work for this click.
    pasos.run({[&] {
        if (raiz.isEmpty()) return;
        const QString ruta = AperturaArchivos::rutaDeEnlace(enlace, carpeta);
        if (ruta.isEmpty()) return;
        // An empty folder is left out of the roots instead of being passed as a blank entry.
        const QStringList raices = carpeta.isEmpty() ? QStringList{raiz} : QStringList{carpeta, raiz};
        // Only a missing file leads to the second attempt; any other result, opened or not, ends
        // here.
        if (AperturaArchivos::abrirArchivo(ruta, raices) != AperturaArchivos::Resultado::NoExiste) return;
        // The second path is worked out from the same link and the data folder, but it is opened
        // against the same roots, which the data folder does not join.
        const QString alternativa = AperturaArchivos::rutaAlternativa(enlace, DataFolder::path());
        AperturaArchivos::abrirArchivo(alternativa, raices);
    }});
    // The page never left: a click only reports the link, so there is no page to return to.
}

void FrmWbCorreo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ajustar();
}

// Unlike QDialog, a plain QWidget window does not close on Escape. Going through close() makes the
// key take the same route as the title bar's button, closeEvent included.
void FrmWbCorreo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmWbCorreo::closeEvent(QCloseEvent* event) {
    event->accept();
    // Kept last, so that nothing here uses the window after it has been given up.
    liberar(this);
}
