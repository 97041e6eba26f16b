/*
 * Decides whether a file or folder named by a message may be handed to the desktop, and hands it
 * over. abrirArchivo runs its checks in a fixed order: the file exists, lies inside an allowed
 * folder, is not a program, and has a known document type or the user agrees to open it.
 * abrirCarpeta needs only an existing folder inside the roots. The two link functions turn a page
 * link into a path but check nothing, so their result still has to go through abrirArchivo. No
 * state is kept between calls; outcomes travel back as Resultado, some with a message box.
 */
#include "mailbox/AperturaArchivos.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include "commontools/TextTools.h"
#include "core/Costuras.h"
#include "dialogs/Dialogs.h"
#include "workstation/Workstation.h"

namespace AperturaArchivos {

namespace {

// Both cases of each letter are listed because QString searches and replacements are
// case-sensitive by default.
const QChar kThorn(0xFE);
const QChar kThornMayuscula(0xDE);
const QChar kYAcento(0xFD);
const QChar kYAcentoMayuscula(0xDD);
const QString kTitulo = QStringLiteral("Abrir adjunto");

int indiceThorn(const QString& texto, int desde = 0) {
    const int a = texto.indexOf(kThorn, desde);
    const int b = texto.indexOf(kThornMayuscula, desde);
    // indexOf gives -1 for a miss, so each miss is settled before the minimum: min(-1, 5) would
    // report no thorn although one stands at 5. When both miss, b is already -1.
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Links are resolved and the path made absolute. A missing file or a link that leads nowhere gives
// "", which dentroDe must test for before comparing.
QString canonica(const QString& ruta) {
    const QFileInfo info(ruta);
    return info.exists() ? info.canonicalFilePath() : QString();
}

// Compares whole path segments, with "\" counted as a separator: "a\..\b" is caught, while a file
// named "a..b" passes.
bool conPuntoPunto(const QString& ruta) {
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

QString nombreVisible(const QString& ruta) { return QFileInfo(ruta).fileName(); }

// What actually starts the desktop's program.
bool abrirConEscritorio(const QString& ruta) {
    // When this hook is set it takes the place of the desktop call, and its result is reported as
    // the outcome.
    if (const auto& f = Costuras::instance().abrirConEscritorio) return f(ruta);
    return Workstation::ShellOpen(ruta);
}

}  // namespace

bool dentroDe(const QString& ruta, const QStringList& raices) {
    // Tested on the text as received, since the canonical form no longer shows "..". A path with
    // ".." is refused even if it would resolve to a place inside a root.
    if (conPuntoPunto(ruta)) return false;
    const QString c = canonica(ruta);
    if (c.isEmpty()) return false;
    for (const QString& raiz : raices) {
        const QString r = canonica(raiz);
        // A root that does not exist must be skipped: its "" plus "/" would be a prefix of every
        // absolute path and let everything in.
        if (r.isEmpty()) continue;
        // The added "/" keeps siblings apart: with root /m/12, /m/12/a.pdf is inside but
        // /m/123/a.pdf is not. Equality is accepted so that abrirCarpeta can open a root itself.
        if (c == r || c.startsWith(r + QLatin1Char('/'))) return true;
    }
    return false;
}

bool esEjecutable(const QString& ruta) {
    const QFileInfo info(ruta);
    // isFile() is needed because folders normally carry the execute permission too.
    if (info.isFile() && info.isExecutable()) return true;
    static const QSet<QString> extensiones = {
        QStringLiteral("desktop"), QStringLiteral("sh"),    QStringLiteral("bash"),  QStringLiteral("zsh"),
        QStringLiteral("csh"),     QStringLiteral("ksh"),   QStringLiteral("fish"),  QStringLiteral("py"),
        QStringLiteral("pyw"),     QStringLiteral("pl"),    QStringLiteral("rb"),    QStringLiteral("php"),
        QStringLiteral("js"),      QStringLiteral("jse"),   QStringLiteral("mjs"),   QStringLiteral("vbs"),
        QStringLiteral("vbe"),     QStringLiteral("wsf"),   QStringLiteral("wsh"),   QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("com"),   QStringLiteral("exe"),   QStringLiteral("msi"),
        QStringLiteral("scr"),     QStringLiteral("pif"),   QStringLiteral("cpl"),   QStringLiteral("jar"),
        QStringLiteral("ps1"),     QStringLiteral("psm1"),  QStringLiteral("hta"),   QStringLiteral("lnk"),
        QStringLiteral("reg"),     QStringLiteral("run"),   QStringLiteral("bin"),   QStringLiteral("appimage"),
        QStringLiteral("deb"),     QStringLiteral("rpm"),   QStringLiteral("so"),    QStringLiteral("dll"),
        QStringLiteral("apk"),     QStringLiteral("command"), QStringLiteral("flatpakref"), QStringLiteral("snap"),
        QStringLiteral("elf"),     QStringLiteral("out"),   QStringLiteral("x86_64"), QStringLiteral("csh"),
    };
    // suffix() takes the text after the last dot, so "factura.pdf.exe" is judged as "exe". The
    // list is in lower case, hence toLower().
    if (extensiones.contains(info.suffix().toLower())) return true;
    // A script or program under a harmless name is still one: the desktop may run it.
    static const QStringList tipos = {
        QStringLiteral("application/x-executable"),       QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),          QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),       QStringLiteral("application/x-msi"),
        QStringLiteral("text/x-python"),                  QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-perl"),             QStringLiteral("application/x-ruby"),
        QStringLiteral("application/javascript"),         QStringLiteral("application/x-php"),
        QStringLiteral("application/x-java-archive"),     QStringLiteral("application/x-executable-script"),
    };
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info);
    for (const QString& t : tipos) {
        // inherits() is true for the type itself and for types derived from it, so a more specific
        // kind of script matches its listed parent.
        if (tipo.inherits(t)) return true;
    }
    return false;
}

bool esTipoSeguro(const QString& ruta) {
    static const QSet<QString> seguras = {
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("csv"),  QStringLiteral("rtf"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx"),
        QStringLiteral("ods"),  QStringLiteral("odt"),  QStringLiteral("odp"),  QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("webp"), QStringLiteral("zip"),  QStringLiteral("rar"),  QStringLiteral("7z"),
        QStringLiteral("eml"),
    };
    // A name without a dot has an empty suffix, which is not in the set, so abrirArchivo asks
    // before opening it.
    return seguras.contains(QFileInfo(ruta).suffix().toLower());
}

Resultado abrirArchivo(const QString& ruta, const QStringList& raices) {
    const QFileInfo info(ruta);
    if (!info.isFile() || !info.isReadable()) return Resultado::NoExiste;
    if (!dentroDe(ruta, raices)) {
        Dialogs::MsgBox(QStringLiteral("No se abre \"%1\": está fuera de la carpeta de adjuntos del mensaje.")
                            .arg(nombreVisible(ruta)),
                        Dialogs::OKOnly | Dialogs::Exclamation, kTitulo);
        return Resultado::Fuera;
    }
    // Judged on the file the link leads to, not on the link's name.
    const QString real = info.canonicalFilePath();
    // Both names count: a link "a.pdf" leading to "x.sh" is caught by the real path, and a link
    // "x.sh" leading to "a.pdf" by its own name.
    if (esEjecutable(ruta) || esEjecutable(real)) {
        Dialogs::MsgBox(
            QStringLiteral("No se abre \"%1\": es un programa o un script, y se ejecutaría.").arg(nombreVisible(ruta)),
            Dialogs::OKOnly | Dialogs::Exclamation, kTitulo);
        return Resultado::Prohibido;
    }
    if (!esTipoSeguro(real)) {
        const int r = Dialogs::MsgBox(
            QStringLiteral("\"%1\" no es un documento de un tipo conocido. ¿Desea abrirlo con el programa asociado?")
                .arg(nombreVisible(ruta)),
            Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2, kTitulo);
        // Only an explicit Yes goes on; the default button is No.
        if (r != Dialogs::Yes) return Resultado::NoAbrir;
    }
    // The resolved path is opened, the same one the type check looked at.
    if (abrirConEscritorio(real)) return Resultado::Abierto;
    avisarNoAbierto(info.absoluteFilePath(), Objeto::Archivo);
    return Resultado::Fallo;
}

Resultado abrirCarpeta(const QString& carpeta, const QStringList& raices) {
    if (!QFileInfo(carpeta).isDir()) {
        // A message that brought no attachment and was never shown as a page has no folder.
        Dialogs::MsgBox(QStringLiteral("El mensaje no tiene archivos guardados: su carpeta %1 no existe.")
                            .arg(QDir::toNativeSeparators(carpeta)),
                        Dialogs::OKOnly | Dialogs::Information, QStringLiteral("Abrir Carpeta"));
        return Resultado::NoExiste;
    }
    if (!dentroDe(carpeta, raices)) return Resultado::Fuera;
    const QString real = QFileInfo(carpeta).canonicalFilePath();
    if (abrirConEscritorio(real)) return Resultado::Abierto;
    avisarNoAbierto(real, Objeto::Carpeta);
    return Resultado::Fallo;
}

void avisarNoAbierto(const QString& ruta, Objeto objeto) {
    // The desktop says nothing when it has no program for a type (a line on standard error at
    // most): without this box the click would seem to do nothing.
    // One substitution per text: a file's name from a message may hold "%2" itself.
    const QString donde = QDir::toNativeSeparators(ruta);
    QString texto, titulo = kTitulo;
    switch (objeto) {
        case Objeto::Archivo:
            texto = QStringLiteral("No se pudo abrir \"%1\": el escritorio no tiene un programa asociado a este tipo "
                                   "de archivo.\n\nEl archivo está en:\n%2")
                        .arg(nombreVisible(ruta), donde);
            break;
        case Objeto::Carpeta:
            texto = QStringLiteral("No se pudo abrir la carpeta del mensaje: el escritorio no tiene un programa para "
                                   "mostrar carpetas.\n\nLa carpeta es:\n%1")
                        .arg(donde);
            titulo = QStringLiteral("Abrir Carpeta");
            break;
        case Objeto::Planilla:
            texto = QStringLiteral("La lista se exportó, pero no se pudo abrir la planilla: el escritorio no tiene un "
                                   "programa asociado a los archivos .xlsx.\n\nLa planilla está en:\n%1")
                        .arg(donde);
            titulo = QStringLiteral("Exportar a Excel");
            break;
    }
    Dialogs::MsgBox(texto, Dialogs::OKOnly | Dialogs::Exclamation, titulo);
}

QString rutaDeEnlace(const QString& enlace, const QString& carpetaMensaje) {
    const int t = indiceThorn(enlace);
    if (t < 0) return QString();
    QString ruta = enlace.mid(t + 1);
    ruta.replace(kYAcento, QLatin1Char(' '));
    ruta.replace(kYAcentoMayuscula, QLatin1Char(' '));
    // Done before the relative test: "\srv\a.pdf" becomes "/srv/a.pdf", which is absolute on Linux
    // and is not joined to the message's folder.
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A link that ends at its thorn names no file; without this return the message's folder itself
    // would come back as the path.
    if (ruta.isEmpty()) return QString();
    if (QFileInfo(ruta).isRelative() && !carpetaMensaje.isEmpty())
        ruta = CommonTools::WithBackslash(carpetaMensaje) + ruta;
    return ruta;
}

// For example, "xþ\viejo\12þa.pdf" loses everything up to its second thorn, and the result ends in
// "0þa.pdf".
QString rutaAlternativa(const QString& enlace, const QString& carpetaPrograma) {
    const int t = indiceThorn(enlace);
    if (t < 0) return QString();
    QString resto = enlace.mid(t + 1);
    resto.replace(kYAcento, QLatin1Char(' '));
    resto.replace(kYAcentoMayuscula, QLatin1Char(' '));
    const int siguiente = indiceThorn(resto);
    // Without a second thorn the whole rest is kept: "xþa.pdf" also ends in "0þa.pdf".
    if (siguiente >= 0) resto = resto.mid(siguiente + 1);
    resto.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return CommonTools::WithBackslash(CommonTools::WithBackslash(carpetaPrograma) + QStringLiteral("eMail_Adjuntos")) +
           QLatin1Char('0') + kThorn + resto;
}

}  // namespace AperturaArchivos
