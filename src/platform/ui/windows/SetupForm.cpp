#include "windows/SetupForm.h"

#include <QFont>
#include <QWidget>

namespace CommonTools {

void SetupForm(QWidget* window, bool) {
    if (!window) return;
    // One font for every window, whatever the desktop's default is, so that the suite's forms,
    // laid out for a small sans-serif, keep their proportions. Skins may change it later.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);
}

}  // namespace CommonTools
