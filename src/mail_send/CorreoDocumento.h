#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "dialogs/StepRunner.h"

class DataAccess;
namespace Registro {
struct ImpresionDocumentos;
}

// The widget-free steps of the document mail that both composition windows share: the mail
// event of a voucher type, the mailing folder, the voucher groups and the attachment formats.
namespace CorreoDocumento {

// The active mail event whose trigger list holds the voucher type (V_MA_EMAIL).
struct EventoDocumento {
    qint64 id = 0;
    bool sinConfirmacion = false;  // a Null column counts as false: the window is shown
    QVariant de, para, asunto, mensaje;
};

// The first active event whose trigger list (codes separated by ",") holds `tc` as a whole
// item; when none does, the first whose list merely contains the text ("FC" inside "FCE"), as
// the suite matched it. The type reaches the database only as a bound value.
std::optional<EventoDocumento> BuscarEvento(DataAccess& db, const QString& tc);

// Makes the folder of one mailing, E-MAILS/ENVIOS/<date>/<time> (date dd-mm-yyyy, time
// hh.mm.ss) under the private temporary folder, each level writable by this user only, and
// returns it without a trailing "/". Raises a BuzonError naming the folder when a level cannot
// be made.
QString CrearCarpetaEnvio();

// A code as part of a file name: the separators and control characters of a path become "_",
// so an account code can never name a file outside the mailing folder.
QString NombreArchivo(const QString& texto);

enum class Grupo { CierreCaja, Recibo, PagoORetencion, Otro };
Grupo GrupoDe(const QString& tc);
// The purchase vouchers' selection on their own table; empty for any other type.
QString SeleccionCompras(const QString& tc, const QString& cuenta);

// The attachment format of "eMail_formatoadjunto" (group "DATOS"), trimmed; blank is "PDF".
QString FormatoAdjunto();

// How a format prints: the report engine's file type, the extension of the printed file, and
// for "PDF" the extension of the file it is then exported to.
struct ImpresionFormato {
    bool conocido = false;
    int tipo = 0;
    QString extension;         // of the printed file
    QString extensionFinal;    // of the attachment (the export's for "PDF")
    bool exportarPdf = false;
};
ImpresionFormato FormatoImpresion(const QString& formato);

// The print of one document for mailing, step by step under the error contract of the
// caller's runner (a step the user leaves ends the run: every call returns false from then on).
class ImpresionCorreo {
public:
    // `cuenta` is the caller's: a blank one becomes the voucher id.
    ImpresionCorreo(const StepRunner& pasos, QString& cuenta, const QString& tc, const QString& idComprobante, bool porPantalla);

    // Runs one step; false once the run was left.
    bool paso(const std::function<void()>& fn);
    bool fallo() const { return fallo_; }

    // The account, the mailing folder, the HTML file as the print's file and the destination.
    bool preparar();
    // The print buffer of the document and its first print (to the HTML file, or the screen);
    // a cash closing is printed here whole. False when the run was left or the buffer was not
    // complete.
    bool imprimirHtml();
    // The attachment: printed again in the configured format and, for "PDF", exported. False
    // when the run was left or the attachment was not written (the export told the user).
    bool imprimirAdjunto();

    Grupo grupo() const { return grupo_; }
    QString carpeta() const { return carpeta_; }
    QString archivoHtml() const { return archivoHtml_; }
    QString adjunto() const { return adjunto_; }
    QStringList& formulas() { return formulas_; }

private:
    bool imprimir();
    void fijarArchivo(const QString& archivo, int tipo);

    const StepRunner& pasos_;
    const Registro::ImpresionDocumentos* imp_ = nullptr;
    QString& cuenta_;
    QString tc_, id_;
    bool porPantalla_ = false;
    Grupo grupo_;
    qint16 destino_ = 0;
    QString carpeta_, archivoHtml_, adjunto_, seleccion_, alcance_;
    QStringList formulas_{QString()}, orden_{QString()};
    bool fallo_ = false;
};

}  // namespace CorreoDocumento
