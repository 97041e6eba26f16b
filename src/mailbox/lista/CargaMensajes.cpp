/*
 * Turns the rows of a filter's SELECT into rows of the list model, one page at a time. abrir()
 * comes first: it opens the statement and gives the model two callbacks, through which the model
 * itself asks for later pages. siguientePagina() reads message rows from the open record, fills in
 * a carried answer or adds conversation rows according to the mode, and passes the page to the
 * model. Steps that may fail run through pasos_, and an answer that ends the load leads to
 * detener(), which takes the callbacks back and closes the statement.
 */
#include "mailbox/lista/CargaMensajes.h"

#include <algorithm>
#include <string>

#include "core/Booleanos.h"
#include "dataaccess/DataAccess.h"

// Shared by the filter's statement and the one in conversacion(), so that one Campos fits both.
// Campos looks its fields up by these names; a column dropped here must be dropped there too.
const QString CargaMensajes::kColumnas = QStringLiteral(
    "ID, UIDL, DE, PARA, ASUNTO, FECHAHORA, NOMBREDE, CC, IDCONVERSACION, CUENTAEMAIL, LEIDO, CONTESTADOPOR, "
    "ESTADO, IDCOMPROBANTE, CUENTA, ADJUNTO, MARCADO, COLOR, DESC_ESTADO, TIPO");

namespace {

// The row's fields, found once per statement.
struct Campos {
    // The members are references into the recordset, so a Campos must not outlive it. They are
    // bound once and read again after each MoveNext(), when they give the values of the new row.
    explicit Campos(Recordset& rs)
        : id(rs.Fields(QStringLiteral("ID"))),
          uidl(rs.Fields(QStringLiteral("UIDL"))),
          de(rs.Fields(QStringLiteral("DE"))),
          para(rs.Fields(QStringLiteral("PARA"))),
          asunto(rs.Fields(QStringLiteral("ASUNTO"))),
          fecha(rs.Fields(QStringLiteral("FECHAHORA"))),
          nombreDe(rs.Fields(QStringLiteral("NOMBREDE"))),
          cc(rs.Fields(QStringLiteral("CC"))),
          conversacion(rs.Fields(QStringLiteral("IDCONVERSACION"))),
          leido(rs.Fields(QStringLiteral("LEIDO"))),
          contestado(rs.Fields(QStringLiteral("CONTESTADOPOR"))),
          estadoMensaje(rs.Fields(QStringLiteral("ESTADO"))),
          ot(rs.Fields(QStringLiteral("IDCOMPROBANTE"))),
          cuenta(rs.Fields(QStringLiteral("CUENTA"))),
          adjunto(rs.Fields(QStringLiteral("ADJUNTO"))),
          marcado(rs.Fields(QStringLiteral("MARCADO"))),
          color(rs.Fields(QStringLiteral("COLOR"))),
          descEstado(rs.Fields(QStringLiteral("DESC_ESTADO"))),
          tipo(rs.Fields(QStringLiteral("TIPO"))) {}
    Field &id, &uidl, &de, &para, &asunto, &fecha, &nombreDe, &cc, &conversacion, &leido, &contestado, &estadoMensaje,
        &ot, &cuenta, &adjunto, &marcado, &color, &descEstado, &tipo;
};

// Unread: Leido reads as 0 or False; a Null Leido counts as read.
bool noLeido(const Field& f) {
    // Examples: "0" and "FALSE" are unread; "1" and an empty text are read.
    if (f.IsNull()) return false;
    const QByteArrayView v = f.Utf8();
    return v == "0" || QByteArrayView("false").compare(v, Qt::CaseInsensitive) == 0;
}

bool marcado(const Field& f) {
    const QByteArrayView v = f.Utf8();
    // Empty text and "0", the quick cases, are settled without building a QString; other values
    // are left to EsVerdadero.
    if (v.isEmpty() || v == "0") return false;
    return EsVerdadero(QString::fromUtf8(v));
}

// The "De" column of a message row: who wrote a received message (the name the sender gave,
// else the address); the recipients of a sent one. Every Tipo but "R", Null included, is sent.
QByteArrayView textoDe(const Campos& c) {
    if (c.tipo.Utf8().trimmed().compare("R", Qt::CaseInsensitive) != 0) return c.para.Utf8().trimmed();
    const QByteArrayView nombre = c.nombreDe.Utf8().trimmed();
    // A name made only of spaces counts as missing, because it is trimmed before the test.
    return nombre.isEmpty() ? c.de.Utf8().trimmed() : nombre;
}

// The stored colour as a number, where 0 means unpainted. Null, zero and negative values all give
// 0, and a fraction is cut off: 255 stays 255, -1 becomes 0.
quint32 numeroDeColor(const Field& f) {
    if (f.IsNull()) return 0;
    const double n = f.Number();
    return n > 0 ? static_cast<quint32>(n) : 0;
}

}  // namespace

CargaMensajes::CargaMensajes(DataAccess& db, ModeloMensajes& modelo, ErrorReporterFn reportador)
    : db_(db), modelo_(modelo), pasos_(QString(), std::move(reportador)) {
    // contestado is assigned only when a copy carries a name, so the caller's value survives an
    // empty result. The lambda holds `this`, which is sound because the class cannot be copied.
    verificar = [this](const QString& uidl, const QString& cuenta, QString& contestado) {
        const QString llevado = ContestadoEnOtraCopia(db_, uidl, cuenta);
        if (!llevado.isEmpty()) contestado = llevado;
    };
}

// The model is only referenced here and may live longer than the load; its callbacks capture
// `this` and have to be taken away.
CargaMensajes::~CargaMensajes() { modelo_.setPaginas({}, {}); }

QString CargaMensajes::abrir(const FiltroMensajes& filtro) {
    filtro_ = filtro;
    const FiltroMensajes::Consulta q = filtro.consulta(kColumnas);
    // Returned before the model is emptied, so an unreadable filter leaves the rows already listed
    // in place.
    if (!q.error.isEmpty()) return q.error;
    todos_ = filtro.tipo == FiltroMensajes::Tipo::Todos;
    modelo_.vaciar();
    clavesConversacion_.clear();
    contador_ = 0;
    llevados_.clear();
    db_.OpenRecordset(q.sql, rs_, Ado::adOpenForwardOnly, Ado::adLockReadOnly, q.valores);
    abierta_ = true;
    // Pages asked for by the model use kPagina. The bool is dropped here because siguientePagina()
    // has already called detener() when it returns false, and hayMas() then answers false.
    modelo_.setPaginas([this] { return hayMas(); }, [this] { siguientePagina(kPagina); });
    return QString();
}

// Runs a count of its own in a separate recordset, so the position of rs_ does not move. It uses
// the filter kept by abrir(), which must have been called before.
long CargaMensajes::total() {
    const FiltroMensajes::Consulta q = filtro_.cuentaFilas();
    Recordset rs;
    db_.OpenRecordset(q.sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, q.valores);
    const long n = rs.Eof() ? 0 : static_cast<long>(rs.Fields(0).Number());
    // The message rows to come (conversation rows add to them in the "Todos" mode).
    if (!todos_) modelo_.reservar(static_cast<int>(std::min<long>(n, 1000000)));
    // The full count is returned even when the reservation was capped: 3,000,000 rows reserve room
    // for 1,000,000 and still report 3,000,000.
    return n;
}

void CargaMensajes::detener() {
    detenida_ = true;
    modelo_.setPaginas({}, {});
    // The statement is let go: a write on this connection afterwards (the carried answers) must
    // not meet a read still open, which SQLite would make a deferred upgrade of it.
    rs_.Close();
}

bool CargaMensajes::siguientePagina(int maximo) {
    if (!hayMas()) return true;
    std::vector<FilaMensaje>& filas = pagina_;
    filas.clear();
    filas.reserve(static_cast<size_t>(maximo));
    const Campos c(rs_);
    // The answered check only has a copy to look at when one account is listed: with every
    // account no row is that account's, and nothing can be carried.
    const bool verificarCopias = !todos_ && !filtro_.todasLasCuentas() && verificar;
    const QString cuenta = filtro_.cuentaElegida();
    // Turns false when a failing step ends the load. A failure in the answered check leaves the
    // current message out; one in the conversation step keeps the message, since it is already in
    // the page.
    bool seguir = true;
    // What the hand-over variables need of the last message row beyond its shown texts.
    // Kept for every row but needed of the last only: assigned in place, so after the first row
    // a page makes no allocation for them.
    struct Extra {
        std::string adjunto, nombreDe, cuenta, color, cc, para;
    } extra;
    const auto guardar = [](std::string& destino, const Field& campo) {
        const QByteArrayView v = campo.Utf8();
        destino.assign(v.data(), static_cast<size_t>(v.size()));
    };
    // An index rather than a pointer, because later push_back calls may move the rows, and
    // conversation rows can follow the last message. SIZE_MAX means that the page read no message.
    size_t ultimaMensaje = SIZE_MAX;
    for (int leidas = 0; leidas < maximo && !rs_.Eof(); ++leidas) {
        FilaLeida l;
        FilaMensaje& f = l.fila;
        const QByteArrayView uidl = c.uidl.Utf8().trimmed();
        QByteArrayView contestado = c.contestado.Utf8();
        // Owns the bytes that contestado points to after a carried answer, so it must live until
        // modelo_.guardar(l) has run.
        QByteArray contestadoEnCopia;
        if (verificarCopias && contestado.trimmed().isEmpty()) {
            QString r;
            const QString uidlTexto = QString::fromUtf8(uidl);
            if (!pasos_.step([&] { verificar(uidlTexto, cuenta, r); })) seguir = false;
            if (!r.isEmpty()) {
                llevados_.push_back({uidlTexto, cuenta, r});
                contestadoEnCopia = r.toUtf8();
                contestado = contestadoEnCopia;
            }
        }
        // Leaves before the counter is raised, so mensajes() counts only rows that were really
        // listed.
        if (!seguir) break;
        f.numero = ++contador_;
        f.id = static_cast<qint64>(c.id.Number());
        f.marcado = marcado(c.marcado);
        f.noLeido = noLeido(c.leido);
        const QByteArrayView ot = c.ot.Utf8();
        l.textos[FilaMensaje::Uidl] = uidl;
        l.textos[FilaMensaje::De] = c.de.Utf8().trimmed();
        l.textos[FilaMensaje::DeTexto] = textoDe(c);
        l.textos[FilaMensaje::Asunto] = c.asunto.Utf8().trimmed();
        l.textos[FilaMensaje::Fecha] = c.fecha.Utf8();
        l.textos[FilaMensaje::Ot] = ot;
        l.textos[FilaMensaje::Estado] = c.descEstado.Utf8();
        l.textos[FilaMensaje::ContestadoPor] = contestado;
        // A message without a work order is never painted; one with an order takes the colour
        // of its state (0 or none: unpainted).
        const bool colorear = !ot.isEmpty();
        if (pintarSegunEstado && colorear) f.color = numeroDeColor(c.color);
        if (contador_ == 1) primeraMarcada_ = f.marcado;

        const QString conversacionId = todos_ ? c.conversacion.Text().trimmed() : QString();
        // Copied now because the record has moved on by the time ultimo_ is filled, after the
        // loop.
        guardar(extra.adjunto, c.adjunto);
        guardar(extra.nombreDe, c.nombreDe);
        guardar(extra.cuenta, c.cuenta);
        guardar(extra.color, c.color);
        guardar(extra.cc, c.cc);
        guardar(extra.para, c.para);
        // Must come before the push_back: the texts were set only in l.textos, yet the copied row
        // is asked for uidl() just below and for de() and asunto() after the loop.
        modelo_.guardar(l);
        ultimaMensaje = filas.size();
        const int numero = f.numero;
        filas.push_back(f);
        if (todos_) {
            const QString uidlTexto = QString::fromUtf8(filas.back().uidl());
            if (!pasos_.step([&] { conversacion(conversacionId, uidlTexto, colorear, numero, filas); })) seguir = false;
        }
        rs_.MoveNext();
        if (!seguir) break;
    }
    // A page without messages leaves ultimo_ as the page before set it.
    if (ultimaMensaje != SIZE_MAX) {
        // The hand-over variables end with the last message listed.
        const FilaMensaje& f = filas[ultimaMensaje];
        const auto t = [](QByteArrayView b) { return QString::fromUtf8(b); };
        const auto e = [](const std::string& b) { return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())); };
        // Filled by position in the order of Ultimo's members. They are all QString, so the
        // compiler would not notice two of them swapped.
        ultimo_ = {t(f.uidl()),
                   t(f.de()),
                   e(extra.para).trimmed(),
                   e(extra.adjunto).trimmed(),
                   e(extra.nombreDe).trimmed(),
                   t(f.asunto()),
                   e(extra.cuenta).trimmed(),
                   e(extra.color),
                   e(extra.cc).trimmed(),
                   ModeloMensajes::fechaComoTexto(t(f.fecha())),
                   t(f.estado()),
                   t(f.ot())};
    }
    // Done before detener(), so the rows read before a failure still reach the list.
    modelo_.agregar(std::move(filas));
    filas.clear();
    if (!seguir) detener();
    return seguir;
}

// Appends the other messages of the conversation, oldest first, right after their message and
// under its number.
void CargaMensajes::conversacion(const QString& idConversacion, const QString& uidl, bool colorear, int numero,
                                 std::vector<FilaMensaje>& destino) {
    // A message without a conversation has none to show: an empty id joins nothing.
    if (idConversacion.isEmpty()) return;
    Recordset rs;
    db_.OpenRecordset(
        QStringLiteral("SELECT ") + kColumnas +
            QStringLiteral(" FROM VT_MA_EMAILMOV WHERE IDCONVERSACION = ? AND UIDL <> ? ORDER BY FECHAHORA"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {idConversacion, uidl});
    if (rs.Eof()) return;
    const Campos c(rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString clave = c.uidl.Text();
        // Stops at the first key already listed as a conversation row, leaving out the rest too.
        // With A, B and C in date order, A lists B and C; B then lists A and stops at C; C stops
        // at A and lists nothing.
        if (clavesConversacion_.contains(clave.toCaseFolded())) break;
        FilaLeida l;
        FilaMensaje& f = l.fila;
        f.numero = numero;
        f.conversacion = true;
        f.id = static_cast<qint64>(c.id.Number());
        f.marcado = marcado(c.marcado);
        f.noLeido = noLeido(c.leido);
        const QByteArrayView de = c.de.Utf8().trimmed();
        const Contacto k = contacto(QString::fromUtf8(de));
        // A contact "Ana" of account "Taller" shows as "---^---Ana | Taller"; an unknown address
        // leaves both sides of the bar empty. The array must live until guardar(l), as the row's
        // text is a view of it.
        const QByteArray deTexto = (QStringLiteral("---^---") + k.nombre + QStringLiteral(" | ") + k.cuenta).toUtf8();
        l.textos[FilaMensaje::Uidl] = c.uidl.Utf8().trimmed();
        l.textos[FilaMensaje::De] = de;
        l.textos[FilaMensaje::DeTexto] = deTexto;
        l.textos[FilaMensaje::Asunto] = c.asunto.Utf8().trimmed();
        l.textos[FilaMensaje::Fecha] = c.fecha.Utf8().trimmed();
        l.textos[FilaMensaje::Ot] = c.ot.Utf8().trimmed();
        // Taken from ESTADO, while message rows show DESC_ESTADO.
        l.textos[FilaMensaje::Estado] = c.estadoMensaje.Utf8().trimmed();
        l.textos[FilaMensaje::ContestadoPor] = c.contestado.Utf8().trimmed();
        // colorear belongs to the message above: its work order, not this row's, decides whether
        // the row may be painted.
        if (pintarSegunEstado && colorear && !c.color.Text().isEmpty()) f.color = numeroDeColor(c.color);
        modelo_.guardar(l);
        destino.push_back(f);
        clavesConversacion_.insert(clave.toCaseFolded());
    }
}

// Finds the name and account of an address with up to three lookups and remembers them by the
// address in folded case. Addresses without a contact are remembered too, so a repeated sender
// costs no further queries. The cache lasts as long as this object, and abrir() does not clear it.
CargaMensajes::Contacto CargaMensajes::contacto(const QString& direccion) {
    const auto hallado = contactos_.constFind(direccion.toCaseFolded());
    if (hallado != contactos_.constEnd()) return *hallado;
    Contacto k;
    const auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    const QString tabla = QStringLiteral("MA_CONTACTOS"), clave = QStringLiteral("eMAIL");
    QString cuenta = texto(db_.LookupValue(tabla, direccion, QStringLiteral("CuentaRel"), clave));
    k.nombre = texto(db_.LookupValue(tabla, direccion, QStringLiteral("Nombre_y_apellido"), clave));
    // CuentaRel holds only the account's code; this exchanges it for the description. Without a
    // code the account stays empty.
    if (!cuenta.isEmpty())
        cuenta = texto(db_.LookupValue(QStringLiteral("MA_CUENTAS"), cuenta.trimmed(), QStringLiteral("DESCRIPCION"),
                                       QStringLiteral("Codigo")));
    k.cuenta = cuenta;
    contactos_.insert(direccion.toCaseFolded(), k);
    return k;
}
