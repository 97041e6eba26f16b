#include "dialogs/Dialogs.h"

#include "errors/ErrorLog.h"

namespace Dialogs {
namespace {

Backend* g_backend = nullptr;

// What answers when no window system is installed (a tool without a display, or unattended
// work): nothing is shown, the box is logged and answered as nobody being there would.
class UnattendedBackend : public Backend {
public:
    int messageBox(const MessageRequest& r) override {
        LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, r.text, r.title}, QStringLiteral("Dialogs"));
        switch (r.buttons()) {
        case AbortRetryIgnore: return Abort;
        case OKCancel: case RetryCancel: case YesNoCancel: return Cancel;
        case YesNo: return No;
        default: return OK;
        }
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> fileName(const FileRequest&) override { return std::nullopt; }
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QList<int>> lookup(const LookupRequest&) override { return std::nullopt; }
};

UnattendedBackend& unattendedBackend() {
    static UnattendedBackend b;
    return b;
}

}  // namespace

void setBackend(Backend* b) { g_backend = b; }
Backend& backend() { return g_backend ? *g_backend : unattendedBackend(); }

namespace {

thread_local int t_open = 0;  // boxes open on this thread, each inside the one before

// Runs `ask` on the backend that answers now, counted as open while it runs. While unattended
// work runs nobody answers: boxes are logged and answered as a person who is not there would,
// pickers and input boxes are cancelled, whatever backend is installed.
template <typename Ask>
auto shown(Ask ask) {
    if (UnattendedWork::active()) return ask(unattendedBackend());
    struct Open {
        Open() { ++t_open; }
        ~Open() { --t_open; }
    } open;
    return ask(backend());
}

}  // namespace

bool boxOpen() { return t_open > 0; }

int MsgBox(const QString& text, int style, const QString& title) {
    return shown([&](Backend& b) { return b.messageBox(MessageRequest{text, title, style}); });
}
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return shown([&](Backend& b) { return b.inputBox(prompt, title, defaultText); });
}
std::optional<QString> FileName(const FileRequest& request) {
    return shown([&](Backend& b) { return b.fileName(request); });
}
std::optional<QStringList> FileNames(const FileRequest& request) {
    return shown([&](Backend& b) { return b.fileNames(request); });
}
std::optional<QDate> PickDate(const QDate& initial) {
    return shown([&](Backend& b) { return b.pickDate(initial); });
}
std::optional<QList<int>> Lookup(const LookupRequest& request) {
    return shown([&](Backend& b) { return b.lookup(request); });
}
std::optional<QColor> PickColor(const QColor& initial) {
    return shown([&](Backend& b) { return b.pickColor(initial); });
}
std::optional<QFont> PickFont(const QFont& initial) {
    return shown([&](Backend& b) { return b.pickFont(initial); });
}

QString defaultTitle() { return QStringLiteral("Aviso al operador..."); }

}  // namespace Dialogs
