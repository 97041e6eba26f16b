/*
 * Looks up codes in a table whose layout is found at run time. The owner sets Tabla and Buscar,
 * then Busqueda() has columnas() pick the code and description columns from an empty result and
 * fills the list with the matching rows. A chosen row leaves through elegir(), which the mouse
 * signals and the Enter key both reach. Tabla has to be set again once the list has been hidden,
 * because hideEvent() empties it.
 */
#include "lookup/BusquedaCodigo.h"

#include <QKeyEvent>

#include "dataaccess/DataAccess.h"
#include "errors/ErrorInfo.h"

namespace {

const int kFilas = 50;

// The table name is joined into the SQL text, since a placeholder cannot stand for an identifier,
// so just ASCII letters, digits, underscore and dot pass. dbo.CLIENTES is accepted; an empty name
// or one with a space is refused.
bool nombreSimple(const QString& tabla) {
    if (tabla.isEmpty()) return false;
    for (const QChar c : tabla) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '.'))
            return false;
    }
    return true;
}

}  // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    hide();
    connect(this, &QListWidget::itemActivated, this, &BusquedaCodigo::elegir);
    connect(this, &QListWidget::itemDoubleClicked, this, &BusquedaCodigo::elegir);
}

BusquedaCodigo::Columnas BusquedaCodigo::columnas(const QString& tabla) const {
    Columnas c;
    if (!connection_ || !connection_->Connected() || !nombreSimple(tabla)) return c;
    try {
        Recordset rs;
        connection_->OpenRecordset(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 0"), rs);
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString nombre = rs.Fields(i).Name();
            const QString n = nombre.toUpper();
            // The first match in column order wins, and the name is kept as the table spells it.
            // ID_CLIENTE counts as a code column, a bare ID does not.
            if (c.codigo.isEmpty() &&
                (n == QLatin1String("CODIGO") || (n.startsWith(QLatin1String("ID")) && n.size() > 2)))
                c.codigo = nombre;
            if (c.descripcion.isEmpty() && (n == QLatin1String("DESCRIPCION") || n == QLatin1String("NOMBRE") ||
                                            n == QLatin1String("RAZON_SOCIAL")))
                c.descripcion = nombre;
        }
    } catch (const BuzonError&) {
        return {};
    }
    if (c.codigo.isEmpty() || c.descripcion.isEmpty()) return {};
    return c;
}

bool BusquedaCodigo::BusquedaDisponible(const QString& tabla) const { return !columnas(tabla).codigo.isEmpty(); }

void BusquedaCodigo::Busqueda() {
    CodigoAnt = Buscar;
    clear();
    const Columnas c = columnas(Tabla);
    if (c.codigo.isEmpty()) return;
    // The typed text only ever reaches the statement as a bound value.
    const QString sql = QStringLiteral("SELECT TOP %1 %2, %3 FROM %4 WHERE %2 LIKE ? OR %3 LIKE ? ORDER BY %2")
                            .arg(kFilas)
                            .arg(c.codigo, c.descripcion, Tabla);
    // Typing ab searches ab% in the code and %ab% in the description. Empty text gives % and %%,
    // so the list opens on the first rows by code.
    const QString texto = Buscar.trimmed();
    Recordset rs;
    connection_->OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                               {texto + QLatin1Char('%'), QLatin1Char('%') + texto + QLatin1Char('%')});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = rs.Fields(0).Value().toString().trimmed();
        auto* item =
            new QListWidgetItem(codigo + QStringLiteral("  ") + rs.Fields(1).Value().toString().trimmed(), this);
        item->setData(Qt::UserRole, codigo);
    }
    if (count() > 0) setCurrentRow(0);
}

void BusquedaCodigo::elegir(QListWidgetItem* item) {
    if (!item) return;
    // The code is copied and the list hidden before the signal goes out, so a slot may set Tabla
    // for a new search without this hide wiping it.
    const QString codigo = item->data(Qt::UserRole).toString();
    hide();
    Q_EMIT Seleccion(codigo);
}

void BusquedaCodigo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        elegir(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void BusquedaCodigo::hideEvent(QHideEvent* event) {
    // A table kept from an earlier field would make the next field search the wrong table.
    Tabla.clear();
    QListWidget::hideEvent(event);
}
