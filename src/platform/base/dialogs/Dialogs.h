#pragma once
#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, input box and picker of the program goes through here. The program
// shows real Qt dialogs; a test installs a backend of its own that records what was shown
// and gives the answers the test chose.
namespace Dialogs {

// Classic answer codes.
enum Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Classic style values: buttons + icon + default button.
enum Style {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
};

// The style of the suite's error box: Abort, Retry and Ignore with the critical icon. The
// answer decides what the routine does next (see StepRunner).
constexpr int ErrorButtons = AbortRetryIgnore | Critical;

struct MessageRequest {
    QString text;
    QString title;
    int style = 0;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

struct FileRequest {
    QString title;
    QString folder;
    QString filter;  // Qt filter text, e.g. "Imágenes (*.png *.jpg)"
    bool save = false;
};

// A lookup over rows already read (LookupWindow runs the query): the person picks one row,
// or several when `multiSelect`.
struct LookupRequest {
    QString title;
    QString sql;               // what the rows came from, for the record
    QStringList columns;
    QList<QStringList> rows;   // the values as shown, one list per row
    int keyColumn = 0;         // the column whose value the caller gets back
    bool multiSelect = false;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int messageBox(const MessageRequest& request) = 0;
    // std::nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual std::optional<QString> fileName(const FileRequest& request) = 0;
    // An open dialog with multiple selection: the chosen files, full paths (never empty);
    // std::nullopt when cancelled. A backend without it offers one file.
    virtual std::optional<QStringList> fileNames(const FileRequest& request) {
        const std::optional<QString> one = fileName(request);
        if (!one) return std::nullopt;
        return QStringList{*one};
    }
    virtual std::optional<QDate> pickDate(const QDate& initial) = 0;
    // The indexes of the chosen rows (never empty); std::nullopt when cancelled.
    virtual std::optional<QList<int>> lookup(const LookupRequest& request) = 0;
    // The system colour dialog; std::nullopt when cancelled (a backend without one cancels).
    virtual std::optional<QColor> pickColor(const QColor& initial) {
        (void)initial;
        return std::nullopt;
    }
    // The system font dialog (family, size and style); std::nullopt when cancelled (a backend
    // without one cancels).
    virtual std::optional<QFont> pickFont(const QFont& initial) {
        (void)initial;
        return std::nullopt;
    }
};

// Installs a backend (nullptr restores the default, which shows nothing: it logs each box and
// answers as nobody being there would). The caller keeps ownership.
void setBackend(Backend* backend);
Backend& backend();

int MsgBox(const QString& text, int style = OKOnly, const QString& title = QString());
std::optional<QString> InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
std::optional<QString> FileName(const FileRequest& request);
std::optional<QStringList> FileNames(const FileRequest& request);
std::optional<QDate> PickDate(const QDate& initial);
std::optional<QList<int>> Lookup(const LookupRequest& request);
std::optional<QColor> PickColor(const QColor& initial);
std::optional<QFont> PickFont(const QFont& initial);

// The title the suite's boxes use when a caller gives none.
QString defaultTitle();

// Whether a box, input box, picker or lookup of this layer is open on the calling thread: what
// runs now runs inside its loop, and its caller waits for the answer.
bool boxOpen();

}  // namespace Dialogs
