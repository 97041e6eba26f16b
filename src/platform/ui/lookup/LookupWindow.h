#pragma once
#include <QString>
#include <QStringList>

class DataAccess;

// The suite's lookup window: a modal choice of a row of a table or a query. One process-wide
// instance; what a caller sets on it (key field, return fields, multi-select) stays set for the
// next lookup anywhere in the program, as the suite's callers expect.
//
// The window runs the query itself and shows its rows through the dialog layer
// (Dialogs::Lookup), so a test answers it like any other box.
class LookupWindow {
public:
    static LookupWindow& instance();

    // The connection the lookups query; the start-up gives it the main connection.
    void setConnection(DataAccess* connection) { connection_ = connection; }
    DataAccess* connection() const { return connection_; }
    QString ConnectionString() const;

    QString KeyField;          // the column whose value comes back; empty: the first column
    QStringList ReturnFields;  // extra columns callers want back (they add to it)
    bool MultiSelect = false;  // several rows may be chosen
    QString Title;             // caption of the window; empty: "Consulta"
    QString DefinitionsFile;   // path of the local lookup definitions ("consultas.kvr")
    bool StartupFlag = false;  // set once by the start-up

    // Shows the rows of `source` (a table name or a SELECT text; `select`, when given, is run
    // instead) narrowed by `condition` (SQL text, without WHERE, joined with AND when the
    // query has a condition already). Values of the columns named in `returnFields` come back
    // in ReturnedValues. Returns true when a row was chosen. A failing query or a table name
    // that is no plain name raises a BuzonError; no connection raises one too.
    bool Show(const QString& source, const QStringList* returnFields = nullptr, const QString& condition = QString(),
              const QString& select = QString());

    // The key of the chosen row (the first one with multi-select); empty after a cancel.
    QString SelectedValue() const { return selected_; }
    // With multi-select, the keys of every chosen row; otherwise the chosen row's values of the
    // return fields, in the order asked ("" for a column the query does not have). Empty after
    // a cancel.
    QStringList ReturnedValues() const { return returned_; }

    // The statement Show runs for a source, a condition and a SELECT text.
    static QString statementFor(const QString& source, const QString& condition, const QString& select = QString());

private:
    LookupWindow() = default;
    DataAccess* connection_ = nullptr;
    QString selected_;
    QStringList returned_;
};
