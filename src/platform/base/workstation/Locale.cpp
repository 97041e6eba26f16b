#include "workstation/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace ProgramLocale {

namespace {

// Qt's own texts (the standard dialogs' buttons and labels, the context menus of text boxes)
// in the program's language. Debian's qt6-translations-l10n puts them in Qt's translations
// folder; without it those texts stay in English, and the program says so once.
void installQtTranslations(const QLocale& locale) {
    static QTranslator* instalado = nullptr;
    if (instalado || !QCoreApplication::instance()) return;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(locale, QStringLiteral("qt"), QStringLiteral("_"), carpeta)) {
        qWarning("No se encontraron las traducciones de Qt al castellano en %s (paquete qt6-translations-l10n): "
                 "los cuadros estándar se verán en inglés.",
                 qPrintable(carpeta));
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    instalado = t;
}

}  // namespace

void apply() {
    // With TZ unset glibc looks at /etc/localtime again on every local-time conversion, which
    // made reading date columns several times slower. The same zone, named once, is read once.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    QLocale locale(QLocale::Spanish, QLocale::Argentina);
    // Group separators in printed numbers are the suite's choice per format, never implicit.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    installQtTranslations(locale);
}

}  // namespace ProgramLocale
