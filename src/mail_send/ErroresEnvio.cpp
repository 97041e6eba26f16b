/*
 * Turns the number of a send error into the text and title of a message box, with a fixed pair for
 * each of four known numbers.
 */
#include "mail_send/ErroresEnvio.h"

#include "mailout/SmtpErrors.h"

CajaErrorEnvio CajaErrorEnvio::para(int numero, const QString& descripcion) {
    switch (numero) {
    case SmtpErrors::AccountInvalid:
        return {QStringLiteral("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
                QStringLiteral("Aviso al Operador")};
    case SmtpErrors::ConnectFailed:
        return {QStringLiteral(" No hay conexión a internet. Proceso cancelado."), QStringLiteral("Error al enviar correo")};
    case SmtpErrors::MissingData:
        return {QStringLiteral("Faltan Datos. Verifique su Configuracion"), QStringLiteral("Error al enviar correo")};
    case SmtpErrors::LoginDenied:
        return {QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."),
                QStringLiteral(" No se envió el correo ")};
    default:
        // Only this branch uses `descripcion`; for the four numbers above the caller's wording is
        // replaced and does not reach the screen.
        return {descripcion, QStringLiteral(" No se envió el correo. ")};
    }
}
