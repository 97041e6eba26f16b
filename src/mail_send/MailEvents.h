#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbFailure;
class Recordset;

// The automatic mail events (table V_MA_EMAIL): a named, ready-made mail with the list of
// voucher types that trigger it. The events editor keeps them through here.
namespace MailEvents {

inline const QString kTabla = QStringLiteral("v_ma_email");

// An entry of the trigger list: the description, " /    " and the code in capitals, so that the
// last four characters hold the code (blank-padded on the left when shorter).
QString entryText(const QString& descripcion, const QString& codigo);
// The trigger list: the voucher types of VT_TA_CPTE by system and code, then the cash closing
// ("@CJA"). When the types cannot be read, the cash closing alone.
QStringList CargaCpte2();

// The trigger text of the ticked entries, in list order: each entry's last four characters
// followed by ",", without the final ",". Nothing ticked gives "".
QString EActivador(const QStringList& tickedEntries);
// Which entries a stored trigger text ticks: with several codes, an entry whose last four
// characters, trimmed, equal one of them, trimmed; with one code (or none), an entry whose last
// four characters equal the whole stored text. Ignoring case.
QList<bool> entriesTicked(const QStringList& entries, const QString& stored);

// The event named so, with `rs` standing on its row; false when there is none.
bool BuscarEvento(const QString& nombre, Recordset& rs);

struct Box {
    QString dataField;
    QString text;
};
struct Check {
    QString dataField;
    bool checked = false;
    bool visible = true;
};

// The statement that saves an event: an INSERT of a new event, or an UPDATE of the loaded row
// `id`. Texts are shaped by their column's type; the checks as 0 or 1 (0 when hidden). A step
// that fails is told under the error contract, before anything is written; nothing is returned
// then, and `boxInError` (when given) receives the index of the box to put the focus on, or -1.
std::optional<QString> SentenciaGrabar(const QList<Box>& boxes, const QList<Check>& checks, const QString& activador,
                                       bool nuevo, qint64 id, int* boxInError = nullptr);

// Runs a statement of SentenciaGrabar inside the caller's transaction (the window's write
// turn). Shows nothing: a refusal (a duplicate name) is raised, after its AUX_ERR row is
// handed to the error log, which writes it once the caller's transaction is over.
void Grabar(const QString& sentencia);

// Deletes the events with that name (bound, never pasted into the statement) inside the
// caller's transaction. Shows nothing: a failure is raised.
void Borrar(const QString& nombre);

// The box of a save or a delete the database refused: its number and text, as the error lists
// show them, "Aviso al Operador!".
void AvisarRechazo(const DbFailure& falla);

// The events report, code "e_chof", through the report printer registered at start-up
// (Registro::ImpresorReportes); without one, REPORTE says that reports are not available.
void ImprimirReporte();

}  // namespace MailEvents
