#pragma once
#include <QString>

#include "errors/ErrorInfo.h"  // EncodeText raises a BuzonError

namespace CommonTools {

// Stored credentials: "enc1:" + base64(nonce + secretbox) with the key file of the data
// folder; a text without the prefix is plain text and is returned as it is. The key file is
// made (0600) on the first encoding; when it cannot be made or read, EncodeText raises a
// BuzonError (never the plain text back). A stored value that cannot be decrypted reads "".
// A key file that other users can read or change is refused: EncodeText raises a BuzonError
// that says how to fix it, DecodeText reads "" and logs the same.
QString EncodeText(const QString& plain);
QString DecodeText(const QString& stored);
QString KeyFilePath();                               // $BUZON_CLAVE_ARCHIVO, else DataFolder "buzon.key"

}  // namespace CommonTools
