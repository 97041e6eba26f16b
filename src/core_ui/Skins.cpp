/*
 * Chooses a window's style sheet from a number stored per user and database. The setting is read
 * as free text, reduced to an integer and mapped to a sheet: a .qss file in the data folder wins,
 * and a built-in sheet serves otherwise. The number stays in the session, where it is also the
 * fallback when the next reading fails or does not fit. Any number outside 1 to 4 leads to
 * Office2007, so every integer has a sheet.
 */
#include "core_ui/Skins.h"

#include <QFile>
#include <QWidget>
#include <cmath>
#include <exception>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"
#include "workstation/Workstation.h"

namespace {

// Built-in sheets in place of the suite's skin files: each keeps the colours the operators
// know the skin by.
const char* const kVista = R"(
QWidget { background-color: #eef3fa; color: #1e1e1e; }
QLineEdit, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView, QComboBox {
    background-color: #ffffff; border: 1px solid #8ea4c1; border-radius: 2px; }
QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f9fd, stop:1 #d6e3f3);
    border: 1px solid #707e90; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { background-color: #cfe6fa; border-color: #3c7fb1; }
QHeaderView::section { background-color: #dfe8f4; border: 1px solid #b5c4d8; padding: 2px; }
QToolBar { background-color: #dde7f3; border: none; }
)";

// Setting a sheet replaces the previous one whole. A property left out here, such as the hover
// background kVista has, therefore falls back to the plain button rule.
const char* const kLuna = R"(
QWidget { background-color: #ece9d8; color: #000000; }
QLineEdit, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView, QComboBox {
    background-color: #ffffff; border: 1px solid #7f9db9; }
QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3e3db);
    border: 1px solid #003c74; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { border-color: #f8b330; }
QHeaderView::section { background-color: #ebeadb; border: 1px solid #c7c5b2; padding: 2px; }
QToolBar { background-color: #3a6ea5; border: none; }
)";

const char* const kRoyale = R"(
QWidget { background-color: #ebe9ed; color: #000000; }
QLineEdit, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView, QComboBox {
    background-color: #ffffff; border: 1px solid #6f7d99; }
QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfe, stop:1 #dadce6);
    border: 1px solid #30396b; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { border-color: #3399ff; }
QHeaderView::section { background-color: #e4e5ec; border: 1px solid #b8bbcb; padding: 2px; }
QToolBar { background-color: #335ea8; border: none; }
)";

// The alternate row colour shows only in views that have alternating rows switched on.
const char* const kITunes = R"(
QWidget { background-color: #d6d6d6; color: #1a1a1a; }
QLineEdit, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView, QComboBox {
    background-color: #ffffff; border: 1px solid #8c8c8c; border-radius: 3px; }
QListView, QTreeView, QTableView { alternate-background-color: #edf3fe; }
QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f4f4, stop:1 #bdbdbd);
    border: 1px solid #6e6e6e; border-radius: 9px; padding: 3px 14px; }
QPushButton:hover { background-color: #e2e2e2; }
QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2f2f2, stop:1 #cfcfcf);
    border: 1px solid #a6a6a6; padding: 2px; }
QToolBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dcdcdc, stop:1 #9e9e9e); border: none; }
)";

// The QWidget rule colours all text blue, so the input fields and lists set black again for
// themselves.
const char* const kOffice2007 = R"(
QWidget { background-color: #dfe9f5; color: #15428b; }
QLineEdit, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView, QComboBox {
    background-color: #ffffff; color: #000000; border: 1px solid #a5bfe1; }
QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f7fc, stop:1 #c4d7ef);
    border: 1px solid #8db2e3; border-radius: 3px; padding: 3px 12px; }
QPushButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe2, stop:1 #ffd86b);
    border-color: #dbce99; }
QHeaderView::section { background-color: #d5e3f4; border: 1px solid #9ebbe2; padding: 2px; }
QToolBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3effe, stop:1 #c4ddff); border: none; }
)";

}  // namespace

// These names are also file names: 2 gives "WinXP.Luna", looked up as Styles/WinXP.Luna.qss.
// Renaming one here stops an existing file from being found.
QString NombreSkin(int numero) {
    switch (numero) {
    case 1: return QStringLiteral("Vista");
    case 2: return QStringLiteral("WinXP.Luna");
    case 3: return QStringLiteral("WinXP.Royale");
    case 4: return QStringLiteral("iTunes");
    default: return QStringLiteral("Office2007");
    }
}

QString HojaEstiloSkin(int numero) {
    const QString propia = DataFolder::findIgnoringCase(DataFolder::path(), QStringLiteral("Styles/") + NombreSkin(numero) + QStringLiteral(".qss"));
    if (!propia.isEmpty()) {
        QFile file(propia);
        // A file that cannot be opened falls through to the built-in sheet, while an empty
        // readable one gives an empty sheet.
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    switch (numero) {
    case 1: return QString::fromLatin1(kVista);
    case 2: return QString::fromLatin1(kLuna);
    case 3: return QString::fromLatin1(kRoyale);
    case 4: return QString::fromLatin1(kITunes);
    default: return QString::fromLatin1(kOffice2007);
    }
}

// Text without a leading number gives 0, whereas a number that is too large gives `anterior`.
int NumeroSkinDeTexto(const QString& texto, int anterior) {
    // The number at the start of the text, as the suite's Val read it: blanks, a sign, digits,
    // a point and decimals, an exponent.
    const QString t = texto.trimmed();
    // `i` marks the end of the accepted prefix and is shared with the lambda, which moves it.
    qsizetype i = 0;
    // Tells whether at least one digit was passed. The bound of 128 keeps digits of other scripts
    // out, which isDigit alone would accept.
    auto digitos = [&] {
        const qsizetype desde = i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
        return i > desde;
    };
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    bool hayNumero = digitos();
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        // digitos() must stand first: with the operands swapped, "3.7" would skip the call and be
        // cut to "3.".
        hayNumero = digitos() || hayNumero;
    }
    if (!hayNumero) return 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        const qsizetype antes = i;
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        // An exponent without digits is given back, so "4e+" reads as 4 while "1e1x" reads as 10.
        if (!digitos()) i = antes;
    }
    bool ok = false;
    const double valor = t.left(i).toDouble(&ok);
    // A value beyond double's range, such as "1e999", ends here and keeps the previous number.
    if (!ok || !std::isfinite(valor)) return anterior;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double redondeado = std::nearbyint(valor);  // halves to the even neighbour
    // The limits are those of a signed 16-bit integer: 32767.4 has already become 32767 and
    // passes, 40000 does not. Testing before the cast matters, since converting a double that does
    // not fit an int is undefined.
    if (redondeado < -32768.0 || redondeado > 32767.0) return anterior;
    return static_cast<int>(redondeado);
}

// User "ana" on database "ventas" gives "ANA_VENTASStyles", with no separator before the last
// word. The name depends on the main connection's database, so that must be set before the skin is
// loaded.
QString SeccionSkin() {
    return Workstation::UserName().toUpper() + QLatin1Char('_') + ConexionPrincipal().Database.toUpper() +
           QStringLiteral("Styles");
}

void CargarSkin(QWidget* formulario) {
    Sesion& sesion = Sesion::instance();
    try {
        const IniFile ini(DataFolder::file(QStringLiteral("qx000pr.ini")));
        // Without an entry the default "4" selects iTunes. The assignment happens only after the
        // read returns, so an exception leaves the session's number untouched.
        sesion.NumeroSkin = NumeroSkinDeTexto(ini.read(SeccionSkin(), QStringLiteral("Styles"), QStringLiteral("4")),
                                              sesion.NumeroSkin);
    } catch (const std::exception&) {
        // The skin is a nicety: a settings file that cannot be read leaves the previous one.
    }
    // This runs after a failed read too, with the number kept from before. A null window only
    // updates the session.
    if (formulario) formulario->setStyleSheet(HojaEstiloSkin(sesion.NumeroSkin));
}
