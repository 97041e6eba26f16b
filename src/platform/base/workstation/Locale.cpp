#include "workstation/Locale.h"

#include <QLocale>

namespace ProgramLocale {
void apply() {
    // With TZ unset glibc looks at /etc/localtime again on every local-time conversion, which
    // made reading date columns several times slower. The same zone, named once, is read once.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    QLocale locale(QLocale::Spanish, QLocale::Argentina);
    // Group separators in printed numbers are the suite's choice per format, never implicit.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}
}  // namespace ProgramLocale
