/*
 * Turns the English reason libcurl gives for refusing a certificate into one Spanish sentence on
 * what is wrong and another on what to do. The reason is recognised by words found in it, tried in
 * a fixed order, and an unknown one still gets a general text. The advice about a company's own
 * authority names BUZON_CA_FILE, the variable CurlSetup::verifyPeers reads, so the two must keep
 * the same name. A second message covers the case where that file itself cannot be read.
 */
#include "net/CertificateProblem.h"

namespace CertificateProblem {

namespace {

// Shared by the self-signed, unknown issuer and unrecognised cases. It asks for the variable to be
// set before the program is opened because a running process does not see later changes to the
// environment outside it.
const QString kCompanyCa = QStringLiteral(
    "Si el servidor usa un certificado de la propia empresa, guarde el certificado de la autoridad certificante de "
    "la empresa (archivo PEM) en este equipo e indique su ruta en la variable de entorno BUZON_CA_FILE antes de "
    "abrir el programa (vea el README, \"Certificados de la empresa\").");

// Ignores case, so a change of capitals in the library's wording does not matter; the words passed
// must be plain Latin-1.
bool has(const QString& detail, const char* words) {
    return detail.contains(QLatin1String(words), Qt::CaseInsensitive);
}

}  // namespace

// One line: the mail station writes the text into DUZUD.LOG, a line per failure.
QString text(const QString& servidor, const QString& where, const QString& detail) {
    QString reason, todo;
    // OpenSSL releases differ in the hyphen, so both spellings are tried.
    if (has(detail, "self-signed") || has(detail, "self signed")) {
        reason =
            QStringLiteral("presenta un certificado emitido por él mismo (autofirmado), que este equipo no reconoce");
        todo = kCompanyCa;
    } else if (has(detail, "issuer")) {
        // Matches, for example, "unable to get local issuer certificate": the chain leads to an
        // authority missing from the CA list in use.
        reason = QStringLiteral(
            "presenta un certificado emitido por una autoridad certificante que este equipo no reconoce");
        todo = kCompanyCa;
    } else if (has(detail, "expired")) {
        reason = QStringLiteral("presenta un certificado vencido");
        todo = QStringLiteral("Avise al responsable del servidor: debe renovar su certificado.");
    } else if (has(detail, "not yet valid")) {
        reason = QStringLiteral("presenta un certificado que todavía no es válido");
        // A certificate whose start date seems to lie ahead often means that this computer's clock
        // is behind.
        todo = QStringLiteral("Revise que la fecha y la hora de este equipo sean correctas.");
    } else if (has(detail, "name") && (has(detail, "match") || has(detail, "host"))) {
        // Two words are required because "name" alone is too common; "no alternative certificate
        // subject name matches target host name" has them all.
        reason = QStringLiteral("presenta un certificado emitido para otro nombre");
        todo = QStringLiteral(
            "Escriba el servidor con el nombre que figura en su certificado (no su dirección IP ni "
            "otro alias).");
    } else {
        reason = QStringLiteral("presenta un certificado que no se pudo verificar");
        todo = kCompanyCa;
    }
    // The four values go in with a single arg() call, so a "%1" inside `where` is left as text and
    // not filled in by a later value. With "SMTP", "mail:465" and an expired certificate it reads
    // "... el servidor SMTP mail:465 presenta un certificado vencido. Avise al responsable...".
    return QStringLiteral("No se pudo conectar de forma segura: el servidor %1 %2 %3. %4")
        .arg(servidor, where, reason, todo);
}

QString unreadableCaFile() {
    return QStringLiteral(
               "No se pudo leer el archivo de certificados \"%1\" indicado en la variable BUZON_CA_FILE. "
               "Revise que el archivo exista, que se pueda leer y que tenga certificados en formato PEM.")
        .arg(qEnvironmentVariable("BUZON_CA_FILE"));
}

}  // namespace CertificateProblem
