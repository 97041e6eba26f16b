#pragma once
#include <QString>
#include <QWidget>

class KvDbGrid;

// The data sheet: any query of the main database in one paged grid filling the window, with
// the column chooser on and alternate row colours. The opener sets `sql` and `PrimaryKey`;
// everything else happens when the window loads. It deletes itself when closed.
class frmPlanillaDatos : public QWidget {
    Q_OBJECT
public:
    explicit frmPlanillaDatos(QWidget* parent = nullptr);

    QString sql;
    QString PrimaryKey;

    // The load: hands the cleaned query to the grid and loads it.
    void Form_Load();

    // Opens a new data sheet over `sql` (the road of the editors' PLANILLA button).
    static frmPlanillaDatos* Abrir(const QString& sql, const QString& primaryKey, const QString& titulo = QString());

    KvDbGrid* KvDbGridUDB1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Never narrower than the grid's bars need (they grow when the rows are loaded).
    void ajustarAncho();
};

// The query as one line: line breaks become blanks, then runs of two, three and four blanks
// become one, one pass each (so nine blanks end as three, as the suite's sheet always did).
QString LimpiarSqlPlanilla(const QString& sql);

// Registers the paged data sheet behind DataSheetWindow::Show.
void RegistrarGrid();
