#pragma once
#include <QString>

#include "errors/ErrorInfo.h"

// The outcome of building or sending a message. On failure `errorNumber` is one of
// SmtpErrors and `errorText` a Spanish description for the user (never a password).
struct SendResult {
    bool ok = true;
    int errorNumber = 0;
    QString errorText;

    static SendResult success() { return {}; }
    static SendResult failure(int number, const QString& text) { return SendResult{false, number, text}; }

    ErrorInfo toErrorInfo() const {
        return ok ? ErrorInfo{} : ErrorInfo{errorNumber, errorText, QStringLiteral("Correo saliente")};
    }
};
