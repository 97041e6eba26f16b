#include "mailbox/RespuestaMensaje.h"

#include <QRegularExpression>
#include <new>

#include "commontools/EscrituraArchivo.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/ImagenQueViaja.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/FrmWbCorreoEstado.h"
#include "mailbox/PaginaTicket.h"
#include "mailbox/pagina/ModoDocumento.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/PreparadorPagina.h"
#include "mailbox/pagina/SaneadorHtml.h"
#include "mailout/MailAddress.h"
#include "workstation/MemoriaAjena.h"
#include "workstation/Workstation.h"

namespace RespuestaMensaje {

namespace {

using Registro::PedidoRedaccion;

struct Mensaje {
    QString uidl, de, nombreDe, para, asunto, mensaje, cuenta, status, tipo;
};

// The first row with that key, or the row numbered `id` when the key is empty and `id` names one;
// false when there is none.
bool leerMensajeGuardado(const QString& clave, Mensaje& m, qint64 id = 0) {
    Recordset rs;
    if (clave.isEmpty() && id > 0) {
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV WHERE ID = ?"), rs,
                                          Ado::adOpenForwardOnly, Ado::adLockReadOnly, {id});
    } else {
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM V_MA_EMAILMOV WHERE UIDL = ? ORDER BY ID"), rs,
                                          Ado::adOpenForwardOnly, Ado::adLockReadOnly, {clave});
    }
    if (rs.Eof()) return false;
    const auto t = [&rs](const char* campo) { return CommonTools::NullToText(rs.value(QString::fromLatin1(campo))); };
    m = Mensaje{t("UIDL"),    t("De"),     t("NombreDe"), t("Para"), t("Asunto"),
                t("Mensaje"), t("Cuenta"), t("Status"),   t("Tipo")};
    rs.Close();
    return true;
}

bool esTodas(const QString& cuentaLista) {
    const QString t = cuentaLista.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("Todas"), Qt::CaseInsensitive) == 0;
}

// The message's attachment folder; "" for a row without a key (the older send window recorded
// none), which has no folder of its own: the attachments root holds every message's.
QString carpetaDe(const QString& uidl) {
    if (uidl.trimmed().isEmpty()) return {};
    return PaginaMensaje::carpetaMensaje(FrmHistoricoEstado::instance().DirAdjuntos, uidl);
}

// The page file of an HTML body (its bytes as PaginaMensaje::bytesPaginaUtf8 makes them), in the
// message's attachment folder beside its style sheet (the page's relative pictures are the
// message's own), in the private temporary folder for a row without a key; "" when the folder
// cannot be had.
QString escribir(const QString& uidl, const QByteArray& bytes, bool ventana) {
    QString carpeta = uidl.trimmed().isEmpty() ? Workstation::TemporaryFolder() : carpetaDe(uidl);
    if (carpeta.isEmpty() || FrmHistoricoEstado::instance().DirAdjuntos.isEmpty()) return {};
    const QString pagina = PaginaMensaje::CrearTemp(carpeta);
    // The message window names its reply page among its own; the mailbox's is its preview's.
    (ventana ? FrmWbCorreoEstado::instance().ArchTmp2 : FrmHistoricoEstado::instance().ArchTemp) = pagina;
    if (!CommonTools::EscribirArchivo(pagina, bytes)) return {};
    return pagina;
}

// The stored body's format, as the mailbox reads it: a sent row whose Status names no format
// (the older window's "OK", or the failure's text of a send that failed) by what its body is.
PaginaMensaje::Formato formato(const Mensaje& m) { return PaginaMensaje::formatoGuardado(m.status, m.mensaje, m.tipo); }

bool esHtml(const Mensaje& m) { return formato(m) == PaginaMensaje::Formato::Html; }

// The pages of a reply to an HTML body: the editor's, which shows the quote as the pane would,
// and what is sent in its place (PedidoRedaccion).
struct Paginas {
    QString editor;
    QString envio;
    QString cita;
    bool omitidas = false;
};

// The body in its stored format (see formato): a page for HTML (`pagina`, its file's bytes), the
// text for text and RTF, none for a received row whose Status names no format (none included).
void ponerCuerpo(PedidoRedaccion& p, const Mensaje& m, const QByteArray& pagina, const Paginas& envio,
                 bool ventana = false) {
    switch (formato(m)) {
        case PaginaMensaje::Formato::Html:
            p.pagina = escribir(m.uidl, pagina, ventana);
            p.cuerpo = p.pagina.isEmpty() ? PedidoRedaccion::SinCuerpo : PedidoRedaccion::Pagina;
            p.paginaEnvio = envio.envio;
            p.citaEnvio = envio.cita;
            p.imagenesOmitidas = envio.omitidas;
            break;
        case PaginaMensaje::Formato::Texto:
            p.cuerpo = PedidoRedaccion::Texto;
            p.texto = m.mensaje;
            break;
        case PaginaMensaje::Formato::Rtf:
            p.cuerpo = PedidoRedaccion::Rtf;
            p.texto = m.mensaje;
            break;
        case PaginaMensaje::Formato::SinCambio: p.cuerpo = PedidoRedaccion::SinCuerpo; break;
    }
}

// The sender the composer shows: the account chosen, else the one this user sends with. Never
// the answered customer's name: the reply row keeps this as its sender, and a resend of that
// row goes by it.
QString remitente(const QString& cuentaElegida, const Mensaje& m) {
    if (!cuentaElegida.isEmpty()) return cuentaElegida;
    const QString propia = CuentaEnvio::Cargar(ConexionPrincipal().User).remitente();
    return propia.isEmpty() ? m.nombreDe.trimmed() : propia;
}

// A cleaned page as a part of another page: the style sheets of its head and what its body
// holds, pictures and links included, as they stand.
QString cita(const QString& pagina) {
    static const QRegularExpression cuerpo(QStringLiteral("<body(\\s[^>]*)?>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression estilo(
        QStringLiteral("<style[^>]*>.*?</style>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch inicio = cuerpo.match(pagina);
    if (!inicio.hasMatch()) return pagina;
    QString r;
    for (auto it = estilo.globalMatch(QStringView(pagina).left(inicio.capturedStart())); it.hasNext();)
        r += it.next().captured();
    qsizetype fin = pagina.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (fin < inicio.capturedEnd()) fin = pagina.size();
    return r + pagina.mid(inicio.capturedEnd(), fin - inicio.capturedEnd());
}

void abrir(const PedidoRedaccion& p) {
    if (const auto& redactor = Registro::redactor().abrir) redactor(p);
}

const QString kSinMemoria =
    QStringLiteral("El mensaje no se pudo preparar: falta memoria. El mensaje guardado no cambió.");

// The page an HTML body is quoted in is made off the window's thread (cleaning grows with the
// body, whatever its size), and `seguir` goes on on the window's thread with its file's bytes
// and what is sent in its place; the window answers meanwhile. A body that is no page goes on
// at once, and drops a page still being made for an earlier request. `hacer` runs on a thread
// of the pool: it touches no database, setting or widget.
void conPagina(const Mensaje& m, std::function<Paginas()> hacer,
               std::function<void(const QByteArray&, const Paginas&)> seguir) {
    PreparadorPagina& preparador = PreparadorPagina::deRedaccion();
    if (!esHtml(m)) {
        preparador.cancelar();
        seguir(QByteArray(), Paginas());
        return;
    }
    // Written on the pool's thread before its page is handed over, read on the window's after.
    auto hechas = std::make_shared<Paginas>();
    preparador.preparar(
        [hacer = std::move(hacer), hechas,
         leidos = m.mensaje.size() * qint64(sizeof(QChar))](MemoriaAjena::Reserva& memoria) {
            // What it holds as it goes: the body it reads, then the pages made of it.
            memoria.sumar(leidos);
            try {
                *hechas = hacer();
                memoria.sumar((hechas->editor.size() + hechas->envio.size() + hechas->cita.size()) *
                              qint64(sizeof(QChar)));
                const QByteArray bytes = PaginaMensaje::bytesPaginaUtf8(hechas->editor);
                memoria.sumar(bytes.size());
                hechas->editor.clear();
                return bytes;
            } catch (const std::bad_alloc&) {
                *hechas = Paginas();
                return QByteArray();
            }
        },
        [seguir = std::move(seguir), hechas](const QByteArray& pagina) {
            // The page always holds its byte-order mark: nothing means the memory ran out.
            if (pagina.isEmpty()) {
                Dialogs::MsgBox(kSinMemoria, Dialogs::OKOnly | Dialogs::Exclamation);
                return;
            }
            // Past the click's own error contract: a failure here is told the same way.
            StepRunner(QString(), mostrarErrorReporter()).step([&] { seguir(pagina, *hechas); });
        });
}

// The quote as the editor holds it: an element the send finds and replaces, which the user
// writes around but not inside (what is inside goes out from the stored page). An empty
// paragraph follows it, so the page always ends where a caret can write.
QString citaDelEditor(const QString& cita) {
    return QStringLiteral("<div ") + Registro::kAtributoCita + QStringLiteral("=\"\" contenteditable=\"false\">") +
           cita + QStringLiteral("</div><p><br></p>");
}

// The quote both ways, and whether the editor's leaves pictures out.
Paginas citas(const QString& mensaje, const QString& carpeta, const std::function<QString(const QString&)>& pagina) {
    Paginas p;
    const QString paginaMotor = PaginaMensaje::htmlEntero(mensaje, carpeta);
    const QString motor = cita(paginaMotor);
    p.cita = cita(SaneadorHtml::sanear(mensaje));
    // The editor lays the quote out in the mode the message was written for, as the pane does,
    // unless the page it is quoted in declares one of its own (the ticket-finished page).
    p.editor = pagina(citaDelEditor(motor));
    if (!QStringView(p.editor).trimmed().startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        p.editor.prepend(ModoDocumento::declaracionDe(paginaMotor));
    p.envio = pagina(p.cita);
    p.omitidas = ImagenQueViaja::enPagina(p.cita, carpeta) > CuerpoEnvio::FuentesDeImagenes(motor).size();
    return p;
}

QString paginaTicket(const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& ajustes,
                     const QString& carpeta) {
    return PaginaTicketHtml(AvisoTicket::Finalizado, OT, cita(PaginaMensaje::htmlEntero(Mensaje, carpeta)), ajustes);
}

// The user's signature: the auxiliary text of "EMAIL_FIRMA_" + user when that key has a value.
QString firma() {
    QString texto;
    // A missing key reads as one blank: no signature then, whatever the auxiliary text.
    const QString valor = Cfg(QStringLiteral("EMAIL_FIRMA_") + Sesion::instance().UsuarioLogeado, &texto);
    if (valor.trimmed().isEmpty()) texto.clear();
    return texto;
}

// The body of a reply or resend: what the window's thread reads now (the signature, the ticket
// page's settings), and the pages made from it on a thread of the pool.
std::function<Paginas()> paginaDeRespuesta(const Mensaje& m, bool generaFinTk, const QString& ot) {
    if (!esHtml(m)) return {};
    const QString carpeta = carpetaDe(m.uidl);
    if (generaFinTk)
        return [ot, mensaje = m.mensaje, ajustes = AjustesPaginaTicket::Cargar(), carpeta] {
            return citas(mensaje, carpeta,
                         [&](const QString& c) { return PaginaTicketHtml(AvisoTicket::Finalizado, ot, c, ajustes); });
        };
    // The body came from outside: it reaches the editor without anything that runs or fetches,
    // naming only its folder's files, whole.
    return [inicio = firma(), mensaje = m.mensaje, carpeta] {
        return citas(mensaje, carpeta, [&](const QString& c) { return inicio + c; });
    };
}

}  // namespace

QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje, const QString& carpeta) {
    return paginaTicket(OT, Mensaje, AjustesPaginaTicket::Cargar(), carpeta);
}

QString destinatario(const QString& de) {
    // What follows a line break was never part of the sender: it could only add headers.
    const QString linea = de.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    QList<MailAddress> lista;
    QString problema;
    if (MailAddress::parseList(linea, &lista, &problema) && !lista.isEmpty()) return lista.first().address;
    return MailAddress::headerText(linea);
}

QString cuentaRemitente(const QString& cuentaLista, QString* nombre) {
    if (!esTodas(cuentaLista)) return cuentaLista;
    DataAccess& db = ConexionPrincipal();
    const QString usuario = Sesion::instance().UsuarioLogeado;
    if (nombre)
        *nombre = CommonTools::NullToText(db.LookupValue(QStringLiteral("TA_USUARIOS"), usuario,
                                                         QStringLiteral("Email_Nombre"), QStringLiteral("Nombre")));
    return CommonTools::NullToText(
        db.LookupValue(QStringLiteral("TA_USUARIOS"), usuario, QStringLiteral("Email_Usuario"), QStringLiteral("Nombre")));
}

QString paginaConFirma(const QString& mensaje, const QString& carpeta) {
    return firma() + PaginaMensaje::htmlEntero(mensaje, carpeta);
}

void Responder(const QString& clave, Entrada entrada, const QString& cuentaLista, bool generaFinTk, const QString& ot) {
    if (clave.isEmpty()) {
        Dialogs::MsgBox(kFaltaDe, Dialogs::OKOnly);
        return;
    }
    EstadoCorreo::instance().UIDLActual = clave;
    Mensaje m;
    if (!leerMensajeGuardado(clave, m)) {
        Dialogs::MsgBox(kSinMensaje, Dialogs::OKOnly | Dialogs::Exclamation);
        return;
    }
    conPagina(m, paginaDeRespuesta(m, generaFinTk, ot), [=](const QByteArray& pagina, const Paginas& envio) {
        // Set when the composer opens: what the user did while the page was made (another
        // reply, a new message) must not leave another message's values here.
        EstadoCorreo::instance().UIDLActual = clave;
        FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
        if (esTodas(cuentaLista)) {
            e.CfgUsuario = cuentaRemitente(cuentaLista, &e.eNombreDe);
        } else {
            e.CfgUsuario = cuentaLista;
        }
        e.ePara = m.de.trimmed();
        e.eAsunto = m.asunto.trimmed();
        e.eMensaje = m.mensaje.trimmed();
        e.zCuenta = m.cuenta.trimmed();

        PedidoRedaccion p;
        p.modo = PedidoRedaccion::Responder;
        p.modal = entrada != Entrada::Buzon;
        p.cuentaLista = cuentaLista;
        p.uidl = clave;
        p.cuenta = e.zCuenta;
        p.de = MailAddress::headerText(remitente(e.CfgUsuario, m));
        p.para = destinatario(e.ePara);
        p.asunto = MailAddress::headerText(e.eAsunto);
        p.mostrarTexto = entrada != Entrada::Buzon;
        ponerCuerpo(p, m, pagina, envio, entrada == Entrada::Ventana);
        abrir(p);
    });
}

void Reenviar(const QString& clave, const QString& cuentaLista, qint64 id) {
    if (clave.isEmpty() && id <= 0) {
        Dialogs::MsgBox(kFaltaUID, Dialogs::OKOnly);
        return;
    }
    EstadoCorreo::instance().UIDLActual = clave;
    Mensaje m;
    if (!leerMensajeGuardado(clave, m, id)) {
        Dialogs::MsgBox(kSinMensaje, Dialogs::OKOnly | Dialogs::Exclamation);
        return;
    }
    conPagina(m, paginaDeRespuesta(m, false, QString()), [=](const QByteArray& pagina, const Paginas& envio) {
        EstadoCorreo::instance().UIDLActual = clave;
        FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
        e.CfgUsuario = cuentaRemitente(cuentaLista);
        // A message we sent goes again to whom it went; a received one back to its sender.
        const bool enviado = m.tipo.trimmed().compare(QLatin1String("R"), Qt::CaseInsensitive) != 0;
        e.ePara = (enviado ? m.para : m.de).trimmed();
        e.eAsunto = m.asunto.trimmed();
        e.zCuenta = m.cuenta.trimmed();

        PedidoRedaccion p;
        p.modo = PedidoRedaccion::Reenviar;
        p.modal = true;
        p.cuentaLista = cuentaLista;
        p.uidl = clave;
        p.cuenta = e.zCuenta;
        p.de = MailAddress::headerText(remitente(e.CfgUsuario, m));
        p.para = destinatario(e.ePara);
        p.asunto = MailAddress::headerText(e.eAsunto);
        ponerCuerpo(p, m, pagina, envio);
        abrir(p);
    });
}

}  // namespace RespuestaMensaje
