/*
 * Runs a query, offers its rows in a modal dialog and keeps the chosen values for the caller to
 * read afterwards. Show gets its SQL from statementFor, copies the whole result as text into a
 * request, and turns the row indices the dialog returns into values, finding columns by name with
 * columnOf. The choice lives in the one shared instance, so each Show discards the one before. An
 * open connection must be set first.
 */
#include "lookup/LookupWindow.h"

#include <QRegularExpression>

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "workstation/ProcessState.h"

namespace {

const QString kSource = QStringLiteral("LookupWindow");

// Ignores case and trims only the wanted name; the first of duplicate columns wins. Show turns -1
// into the first column for the key, but into an empty value for a return field.
int columnOf(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

}  // namespace

LookupWindow& LookupWindow::instance() {
    static LookupWindow window;
    // The static makes the hook register once; a reset replaces the whole object, connection and
    // settings included.
    static const bool added = (ProcessState::onReset([] { window = LookupWindow(); }), true);
    (void)added;
    return window;
}

QString LookupWindow::ConnectionString() const { return connection_ ? connection_->ConnectionString() : QString(); }

QString LookupWindow::statementFor(const QString& source, const QString& condition, const QString& select) {
    QString sql = select.trimmed().isEmpty() ? source.trimmed() : select.trimmed();
    // The word boundary keeps a table called "Selections" a name, not a query.
    static const QRegularExpression selectWord(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!selectWord.match(sql).hasMatch()) {
        if (!isSafeSqlName(sql)) throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla no válido: %1").arg(sql), kSource);
        sql = QStringLiteral("SELECT * FROM ") + sql;
    }
    const QString cond = condition.trimmed();
    if (cond.isEmpty()) return sql;
    // The condition goes before a final ORDER BY, joined to a condition the query has.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    // The last ORDER BY marks the cut: "SELECT * FROM T ORDER BY A" with "B=1" gives "SELECT *
    // FROM T WHERE B=1 ORDER BY A". Without one, the tail is empty.
    qsizetype cut = sql.size();
    for (auto it = orderBy.globalMatch(sql); it.hasNext();) cut = it.next().capturedStart();
    const QString head = sql.left(cut).trimmed();
    const QString tail = sql.mid(cut);
    const QString joined = where.match(head).hasMatch() ? head + QStringLiteral(" AND (") + cond + QLatin1Char(')')
                                                        : head + QStringLiteral(" WHERE ") + cond;
    return tail.isEmpty() ? joined : joined + QLatin1Char(' ') + tail;
}

bool LookupWindow::Show(const QString& source, const QStringList* returnFields, const QString& condition, const QString& select) {
    // Cleared before anything can throw, so a failure or a cancel leaves no earlier choice behind.
    selected_.clear();
    returned_.clear();
    if (!connection_ || !connection_->Connected())
        throw BuzonError(3709, QStringLiteral("La consulta no tiene una conexión abierta."), kSource);

    Dialogs::LookupRequest request;
    request.sql = statementFor(source, condition, select);
    request.title = Title.trimmed().isEmpty() ? QStringLiteral("Consulta") : Title;
    request.multiSelect = MultiSelect;
    {
        // Scoped so that the recordset is gone before the modal dialog opens.
        Recordset rs;
        connection_->OpenRecordset(request.sql, rs);
        for (int i = 0; i < rs.FieldCount(); ++i) request.columns << rs.Fields(i).Name();
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList row;
            row.reserve(rs.FieldCount());
            for (int i = 0; i < rs.FieldCount(); ++i) row << CommonTools::NullToText(rs.Fields(i).Value());
            request.rows << row;
        }
    }
    // A key column the query does not have: the first column stands for it.
    request.keyColumn = std::max(0, columnOf(request.columns, KeyField));

    const auto chosen = Dialogs::Lookup(request);
    if (!chosen || chosen->isEmpty()) return false;
    QList<int> rows;
    for (int r : *chosen) {
        // The at(row) below needs a valid index.
        if (r >= 0 && r < request.rows.size()) rows << r;
    }
    if (rows.isEmpty()) return false;

    auto value = [&](int row, int column) { return column < 0 ? QString() : request.rows.at(row).value(column); };
    selected_ = value(rows.first(), request.keyColumn);
    // With multi-select, returnFields is ignored.
    if (MultiSelect) {
        for (int r : rows) returned_ << value(r, request.keyColumn);
    } else if (returnFields) {
        for (const QString& name : *returnFields) returned_ << value(rows.first(), columnOf(request.columns, name));
    }
    return true;
}
