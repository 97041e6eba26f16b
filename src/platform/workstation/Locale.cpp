#include "workstation/Locale.h"

#include <QLocale>

namespace ProgramLocale {
void apply() {
    QLocale locale(QLocale::Spanish, QLocale::Argentina);
    // Group separators in printed numbers are the suite's choice per format, never implicit.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}
}  // namespace ProgramLocale
