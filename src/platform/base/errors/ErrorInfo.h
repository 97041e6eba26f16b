#pragma once
#include <QString>
#include <exception>
#include <string>

// The "current error" handed to a reporter: number (0 means no error), description and the
// name of the component or program that raised it.
struct ErrorInfo {
    int number = 0;
    QString description;
    QString source;
    // Shown to the person already, who answered it (a save given up, asked about by its own
    // "Reintentar" box): the error paths it is raised through go on without showing it again.
    bool told = false;
};

// Raised by a step that fails; the step runner hands its ErrorInfo to the reporter.
class BuzonError : public std::exception {
public:
    explicit BuzonError(ErrorInfo info) : info_(std::move(info)), what_(info_.description.toStdString()) {}
    BuzonError(int number, const QString& description, const QString& source = QStringLiteral("buzon"))
        : BuzonError(ErrorInfo{number, description, source}) {}
    const ErrorInfo& info() const { return info_; }
    // Raised again once the person has been told (see ErrorInfo::told).
    void markTold() { info_.told = true; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    ErrorInfo info_;
    std::string what_;
};

// Error numbers of our own layers, in the range the suite's components used for theirs.
namespace ErrorNumbers {
constexpr int Generic = 5;               // invalid procedure call or argument
constexpr int FileNotFound = 53;
constexpr int DatabaseError = -2147217900; // the data provider's "statement failed"
}
