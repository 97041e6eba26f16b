#pragma once
#include <QList>
#include <QPointF>
#include <QString>
#include <Qt>

class BusquedaCodigo;
class QWidget;

// Where and how large the code search opens over a field, in twips (the unit of the suite's
// forms): `contenedores` holds the Left and Top of the field's containers from the nearest up
// to the window (at most five are looked at); `modo` "0" adds the frames' offsets, "1" takes
// the field's own place, anything else 0, 0.
struct ColocacionBusqueda {
    double left = 0, top = 0, width = 0, height = 0;
};
ColocacionBusqueda ColocarBusqueda(double left, double top, double width, double height, const QString& tag,
                                   const QString& modo, const QList<QPointF>& contenedores);

// True when releasing this key may open the code search: space, digits, letters, the keypad,
// F1 to F11, Delete and Backspace.
bool TeclaAbreBusqueda(int tecla, Qt::KeyboardModifiers modificadores);

// The key-up handler of a data-entry field with a code search: opens `busqueda` over `campo`
// when the key may start a search, the field's Tag names a table it can search and it is not
// already open; then searches the field's text. Reports nothing; the field's Tag is as before.
void BusquedaCodigoKeyUp(BusquedaCodigo& busqueda, QWidget* campo, int tecla, Qt::KeyboardModifiers modificadores,
                         const QString& modo);
