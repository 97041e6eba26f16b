/*
 * Keeps the outcome of each recipient of a send and remembers, across sends, who already has the
 * message. empezar loads the list and clears the results of the previous send, siguiente hands out
 * one address at a time, and llego, noLlego or dejar files what became of it, from which resumen
 * builds its text. The set tienen_ is left alone by empezar, so yaLoTienen and confirmarReenvio
 * still know the addresses an earlier send reached.
 */
#include "mail_send/DestinatariosEnvio.h"

#include <QRegularExpression>

#include "dialogs/Dialogs.h"
#include "mailout/MailAddress.h"

namespace {

// The addresses a recipient text names, each as the server gets it; a text the server would
// not take is read piece by piece, so that a box typed half wrong still finds who has it.
QStringList direcciones(const QString& texto) {
    QList<MailAddress> lista;
    QString problema;
    QStringList salida;
    if (MailAddress::parseList(texto, &lista, &problema)) {
        for (const MailAddress& a : std::as_const(lista)) salida << a.address;
        return salida;
    }
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    // "ana; ;luis," gives "ana" and "luis": the blank pieces between separators are dropped.
    for (const QString& pieza : texto.split(separador)) {
        if (!pieza.trimmed().isEmpty()) salida << pieza.trimmed();
    }
    return salida;
}

// Mailbox names are compared ignoring case: asking once too often is cheap, a copy unasked is not.
QString clave(const QString& direccion) { return direccion.toLower(); }

}  // namespace

void DestinatariosEnvio::empezar(const QStringList& lista) {
    pendientes_ = lista;
    alcanzados_.clear();
    fallidos_.clear();
}

std::optional<QString> DestinatariosEnvio::siguiente() {
    while (!pendientes_.isEmpty()) {
        const QString para = pendientes_.takeFirst();
        if (!para.trimmed().isEmpty()) return para;
    }
    return std::nullopt;
}

void DestinatariosEnvio::llego(const QString& para) {
    alcanzados_ << para;
    // alcanzados_ keeps the text as handed in, one entry even when a box names several people;
    // tienen_ gets one key per address.
    for (const QString& d : direcciones(para)) tienen_.insert(clave(d));
}

void DestinatariosEnvio::noLlego(const QString& para, const QString& porque) { fallidos_.append({para, porque}); }

// Drains the list through siguiente, so blank entries are not filed as failures and pendientes()
// is empty afterwards.
void DestinatariosEnvio::dejar(const QString& porque) {
    while (const std::optional<QString> para = siguiente()) noLlego(*para, porque);
}

QStringList DestinatariosEnvio::noAlcanzados() const {
    QStringList lista;
    for (const Fallido& f : fallidos_) lista << f.para;
    return lista;
}

QString DestinatariosEnvio::resumen() const {
    if (fallidos_.isEmpty()) return {};
    QStringList partes;
    if (!alcanzados_.isEmpty())
        partes << QStringLiteral("El mensaje se envió a:\r\n- ") + alcanzados_.join(QStringLiteral("\r\n- "));
    QStringList no;
    // A blank reason leaves the address alone, with no colon after it.
    for (const Fallido& f : fallidos_)
        no << (f.porque.trimmed().isEmpty() ? f.para : f.para + QStringLiteral(": ") + f.porque.trimmed());
    partes << QStringLiteral("No se envió a:\r\n- ") + no.join(QStringLiteral("\r\n- "));
    return partes.join(QStringLiteral("\r\n\r\n"));
}

QStringList DestinatariosEnvio::yaLoTienen(const QStringList& destinatarios) const {
    QStringList ya;
    QSet<QString> vistos;
    for (const QString& texto : destinatarios) {
        for (const QString& d : direcciones(texto)) {
            // The first spelling met is the one returned: "Ana" and then "ana" give the single
            // entry "Ana".
            if (tienen_.contains(clave(d)) && !vistos.contains(clave(d))) {
                vistos.insert(clave(d));
                ya << d;
            }
        }
    }
    return ya;
}

bool DestinatariosEnvio::confirmarReenvio(const QStringList& destinatarios) const {
    const QStringList ya = yaLoTienen(destinatarios);
    if (ya.isEmpty()) return true;
    // "No" is the default button, so Enter alone does not send again.
    return Dialogs::MsgBox(
               QStringLiteral("Este mensaje ya se envió a %1. ¿Enviarlo otra vez?").arg(ya.join(QStringLiteral("; "))),
               Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2,
               QStringLiteral("Enviar otra vez")) == Dialogs::Yes;
}
