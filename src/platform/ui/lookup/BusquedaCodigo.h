#pragma once
#include <QListWidget>
#include <QString>

class DataAccess;

// The suite's code-search control: a list that pops over a data-entry field and, while the
// user types a code, shows the rows of a code table whose code begins with the text or whose
// description holds it. Enter or a double click hands the chosen code back through
// Seleccion() and hides the list; Escape hides it. It starts hidden; hiding it forgets the
// table, so the next field searches its own.
class BusquedaCodigo : public QListWidget {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);

    void setConnection(DataAccess* connection) { connection_ = connection; }

    // True when `tabla` is a plain table name of the connection with a code column (CODIGO or
    // ID...) and a description column (DESCRIPCION, NOMBRE or RAZON_SOCIAL).
    bool BusquedaDisponible(const QString& tabla) const;
    // Runs the search of Buscar over Tabla (at most 50 rows, values bound).
    void Busqueda();

    QString Tabla;      // the table searched; empty until set, emptied when the list hides
    QString Buscar;     // the text to search for
    QString CodigoAnt;  // the field's text when the search started; the window gives it back

Q_SIGNALS:
    void Seleccion(const QString& codigo);

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Columnas {
        QString codigo, descripcion;
    };
    Columnas columnas(const QString& tabla) const;
    void elegir(QListWidgetItem* item);

    DataAccess* connection_ = nullptr;
};
