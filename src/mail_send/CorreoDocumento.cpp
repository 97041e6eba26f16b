/*
 * Finds the mail event for a voucher type and prints the voucher for mailing, as an HTML body and
 * an attachment. ImpresionCorreo needs its calls in order: preparar binds the print services and
 * names the folder and body file, imprimirHtml fills the report's buffer and prints, and
 * imprimirAdjunto prints the same data in the configured format. They share the selection,
 * formulas and scope, and the flag fallo_: after one failure the later calls return false without
 * working. The voucher's group, fixed at construction, decides which buffer is filled and whether
 * there is an attachment.
 */
#include "mail_send/CorreoDocumento.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"
#include "mail_send/ExportarArchivo.h"
#include "workstation/Workstation.h"

namespace CorreoDocumento {
namespace {

// Compares whole codes, ignoring case and outer blanks: " cb " is "CB", but "CBX" is not.
bool es(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* t : lista) {
        if (tipo.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// LIKE treats "%", "_" and "[" of the type as patterns: escaped, the type matches as text.
QString patronLike(const QString& texto) {
    QString t = texto;
    // The escape sign itself is doubled first; done later, it would double the signs added for the
    // others. "A_1" gives "%A!_1%".
    t.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"))
        .replace(QLatin1Char('['), QStringLiteral("!["));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

EventoDocumento leer(Recordset& rs) {
    EventoDocumento e;
    e.id = rs.value(QStringLiteral("id")).toLongLong();
    const QVariant sin = rs.value(QStringLiteral("SinConfirmacion"));
    // A null counts as false, so the event then asks for confirmation.
    e.sinConfirmacion = !sin.isNull() && sin.toInt() != 0;
    e.de = rs.value(QStringLiteral("De"));
    e.para = rs.value(QStringLiteral("Para"));
    e.asunto = rs.value(QStringLiteral("Asunto"));
    e.mensaje = rs.value(QStringLiteral("Mensaje"));
    return e;
}

// Makes one level and limits it to its owner, also when the folder was already there. A folder
// that cannot be made raises error 75; the result of setting the permissions is not checked.
void crearNivel(const QString& carpeta) {
    QDir d;
    if (!QFileInfo(carpeta).isDir() && !d.mkpath(carpeta)) {
        throw BuzonError(75, QStringLiteral("No se pudo crear la carpeta %1").arg(carpeta), QStringLiteral("Aceptar"));
    }
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// The LIKE only narrows the rows, since "CB" is also found inside "CBCT"; the exact match is made
// on the comma-separated items. With "CBCT" on id 3 and "CB" on id 8, "CB" gives 8; without row 8
// it gives 3, the first partial match. No row at all gives an empty result.
std::optional<EventoDocumento> BuscarEvento(DataAccess& db, const QString& tc) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("select * from v_ma_email where codigoactivador like ? escape '!' and baja = 0 order by id"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {patronLike(tc)});
    std::optional<EventoDocumento> primero;
    for (; !rs.Eof(); rs.MoveNext()) {
        const EventoDocumento e = leer(rs);
        if (!primero) primero = e;
        const QStringList items = rs.value(QStringLiteral("CodigoActivador")).toString().split(QLatin1Char(','));
        for (const QString& item : items) {
            if (item.trimmed().compare(tc.trimmed(), Qt::CaseInsensitive) == 0) return e;
        }
    }
    return primero;
}

QString CrearCarpetaEnvio() {
    // The clock is read once, so the date and time levels belong to the same moment even around
    // midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    QString carpeta = Workstation::TemporaryFolder();
    if (carpeta.endsWith(QLatin1Char('/'))) carpeta.chop(1);
    for (const QString& nivel : {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"), ahora.toString(QStringLiteral("dd-MM-yyyy")),
                                 ahora.toString(QStringLiteral("HH.mm.ss"))}) {
        // Levels are made one at a time from the outside in, so each gets its own permissions
        // rather than just the last.
        carpeta += QLatin1Char('/') + nivel;
        crearNivel(carpeta);
    }
    return carpeta;
}

// Keeps a text usable as a single file name: separators, colons and control characters become "_",
// and so does a leading point. "../a:b" gives "_._a_b"; an empty text stays empty.
QString NombreArchivo(const QString& texto) {
    QString t = texto.trimmed();
    for (QChar& c : t) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20) c = QLatin1Char('_');
    }
    if (t.startsWith(QLatin1Char('.'))) t[0] = QLatin1Char('_');
    return t;
}

Grupo GrupoDe(const QString& tc) {
    if (es(tc, {"@CJA"})) return Grupo::CierreCaja;
    if (es(tc, {"CB", "CBCT", "CBFP"})) return Grupo::Recibo;
    if (es(tc, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"})) return Grupo::PagoORetencion;
    return Grupo::Otro;
}

// The record selection for purchase vouchers, by account; other types get an empty text. Account
// A'1 gives {C_MV_CPTE.CUENTA}= 'A''1'.
QString SeleccionCompras(const QString& tc, const QString& cuenta) {
    if (!es(tc, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"})) return {};
    // The report engine parses the formula and binds its values; the apostrophe is doubled as
    // the formula's own quoting wants.
    QString c = cuenta.trimmed();
    c.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("{C_MV_CPTE.CUENTA}= '") + c + QLatin1Char('\'');
}

QString FormatoAdjunto() {
    // A missing setting and one holding only blanks both end as PDF.
    const QString f = Cfg(QStringLiteral("eMail_formatoadjunto"), nullptr, QStringLiteral("DATOS")).trimmed();
    return f.isEmpty() ? QStringLiteral("PDF") : f;
}

ImpresionFormato FormatoImpresion(const QString& formato) {
    ImpresionFormato f;
    // An unlisted format keeps its own text as extension and is not marked as known;
    // imprimirAdjunto turns that into an error.
    f.extension = formato;
    f.extensionFinal = formato;
    if (es(formato, {"PDF"})) {
        // Printed as a saved report and exported: the engine lays the report out once.
        f = {true, 7, QStringLiteral("RPT"), formato, true};
    } else if (es(formato, {"RPT"})) {
        f = {true, 7, formato, formato, false};
    } else if (es(formato, {"HTML", "HTM"})) {
        f = {true, 22, formato, formato, false};
    } else if (es(formato, {"RTF"})) {
        f = {true, 15, formato, formato, false};
    } else if (es(formato, {"XLS"})) {
        // The content is an xlsx workbook: named so, the spreadsheet program opens it without
        // warning that the name and the content differ.
        f = {true, 25, QStringLiteral("xlsx"), QStringLiteral("xlsx"), false};
    }
    return f;
}

ImpresionCorreo::ImpresionCorreo(const StepRunner& pasos, QString& cuenta, const QString& tc, const QString& idComprobante,
                                 bool porPantalla)
    : pasos_(pasos), cuenta_(cuenta), tc_(tc), id_(idComprobante), porPantalla_(porPantalla), grupo_(GrupoDe(tc)) {}

// Runs one step unless an earlier one failed, and remembers a failure for good. Work done outside
// it must set fallo_ by hand to stop the later steps.
bool ImpresionCorreo::paso(const std::function<void()>& fn) {
    if (fallo_) return false;
    if (!pasos_.step(fn)) fallo_ = true;
    return !fallo_;
}

// Sets where the next print goes and in which file type. It uses imp_, so preparar must have bound
// it.
void ImpresionCorreo::fijarArchivo(const QString& archivo, int tipo) {
    imp_->propiedad(QStringLiteral("PrintFileName"), archivo);
    imp_->propiedad(QStringLiteral("PrintFileType"), QString::number(tipo));
}

bool ImpresionCorreo::preparar() {
    return paso([&] {
        imp_ = &Registro::impresionDocumentos();
        if (!imp_->imprimirComprobante) {
            throw BuzonError(ErrorNumbers::Generic, QStringLiteral("La impresión de documentos no está en este programa"),
                             QStringLiteral("Aceptar"));
        }
        // The account must be filled before the lines below, which build the file name and the
        // selection from it.
        if (cuenta_.trimmed().isEmpty()) cuenta_ = id_;
        carpeta_ = CrearCarpetaEnvio();
        archivoHtml_ = carpeta_ + QLatin1Char('/') + NombreArchivo(cuenta_) + QStringLiteral(".htm");
        fijarArchivo(archivoHtml_, 22);
        destino_ = porPantalla_ ? imp_->destinoPantalla : imp_->destinoArchivo;
        imp_->fijarDestino(destino_);
        seleccion_ = SeleccionCompras(tc_, cuenta_);
    });
}

bool ImpresionCorreo::imprimir() {
    return paso([&] {
        // Our report engine ends every voucher print with its reset: the destination is set
        // again before each print.
        imp_->fijarDestino(destino_);
        // The print takes this local variable, so destino_ keeps the value chosen in preparar for
        // the next print.
        qint16 destino = imp_->destino();
        imp_->imprimirComprobante(tc_, id_, orden_, seleccion_, formulas_, destino, alcance_);
    });
}

// Prints the mail's body by the voucher's group. The buffers and the scope set here also serve
// imprimirAdjunto, so this must run first.
bool ImpresionCorreo::imprimirHtml() {
    if (fallo_) return false;
    if (grupo_ == Grupo::CierreCaja) {
        return paso([&] {
            const QString empresa =
                QStringLiteral("empresa = '") + Cfg(QStringLiteral("NOMBRE"), nullptr, QStringLiteral("DATOS")) + QLatin1Char('\'');
            // The cash closing replaces the selection made in preparar with its own id, unquoted
            // as a number: id " 15" gives {V_MV_CIERRECAJA.IDCIERRE}= 15.
            seleccion_ = QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + id_.trimmed();
            const QString reporte = imp_->nombreReporte(QStringLiteral("RP_CIERRECAJA"));
            imp_->fijarDestino(destino_);
            imp_->imprimirReporte(reporte, orden_, seleccion_, {empresa, QString(), QString(), QString(), QString()},
                                  {QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc"), QString()});
        });
    }
    if (grupo_ == Grupo::Recibo || grupo_ == Grupo::PagoORetencion) {
        bool completo = false;
        if (!paso([&] {
                const int copias = static_cast<int>(CommonTools::ToInteger(Cfg(QStringLiteral("CobranzasCopiasPorPagina"))));
                const int items = static_cast<int>(CommonTools::ToInteger(Cfg(QStringLiteral("CobranzasItems"))));
                // Receipts pass an empty account, while payments and withholdings pass theirs. The
                // result is kept apart from the step's own success, because a false here raises
                // nothing.
                completo = imp_->bufferRecibo(tc_, id_, grupo_ == Grupo::Recibo ? QString() : cuenta_, formulas_, copias, items);
            }))
            return false;
        // The receipt's own box told the user why; an incomplete buffer is never printed.
        if (!completo) {
            fallo_ = true;
            return false;
        }
    } else {
        alcance_ = QStringLiteral("Todos");
        if (!paso([&] { imp_->bufferComprobante(tc_, id_); })) return false;
    }
    return imprimir();
}

bool ImpresionCorreo::imprimirAdjunto() {
    if (fallo_) return false;
    // A cash closing has no attachment, which counts as success; adjunto_ is left as it was.
    if (grupo_ == Grupo::CierreCaja) return true;
    ImpresionFormato formato;
    if (!paso([&] {
            const QString texto = FormatoAdjunto();
            formato = FormatoImpresion(texto);
            if (!formato.conocido) {
                throw BuzonError(ErrorNumbers::Generic,
                                 QStringLiteral("El formato de adjunto \"%1\" (eMail_formatoadjunto) no está disponible: PDF, RPT, HTML, "
                                                "HTM, RTF o XLS")
                                     .arg(texto),
                                 QStringLiteral("Aceptar"));
            }
            // The "1" keeps the attachment apart from the body in the same folder: account 100
            // gives 100.htm and, for PDF, first 1001.RPT and then 1001.PDF. Without it an HTM
            // attachment would overwrite the body.
            adjunto_ = carpeta_ + QLatin1Char('/') + NombreArchivo(cuenta_) + QStringLiteral("1.") + formato.extension;
            fijarArchivo(adjunto_, formato.tipo);
        }))
        return false;
    if (!imprimir()) return false;
    if (formato.exportarPdf) {
        const QString pdf = carpeta_ + QLatin1Char('/') + NombreArchivo(cuenta_) + QStringLiteral("1.") + formato.extensionFinal;
        // The export runs outside paso, so its failure is recorded here. Only after it succeeds
        // does adjunto_ move from the saved report to the PDF.
        if (!ExportarArchivo(adjunto_, pdf, 31)) {
            fallo_ = true;
            return false;
        }
        adjunto_ = pdf;
    }
    // A print that raised no error is not taken as proof of a file: success needs the attachment
    // to exist on disk.
    if (!QFileInfo(adjunto_).isFile()) {
        fallo_ = true;
        return false;
    }
    return true;
}

}  // namespace CorreoDocumento
