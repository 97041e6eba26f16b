#pragma once
#include <QString>

class QWidget;

// The user's skin, chosen per operating-system user and database in "qx000pr.ini" (section
// USUARIO_BASEStyles, key "Styles", default 4) and applied to a window as a Qt style sheet.

// The skin's name for a number: 1 "Vista", 2 "WinXP.Luna", 3 "WinXP.Royale", 4 "iTunes",
// any other "Office2007".
QString NombreSkin(int numero);

// The style sheet of a skin: the file "Styles/<name>.qss" of the data folder when there is one
// (a site may dress the program its own way), else the program's built-in sheet.
QString HojaEstiloSkin(int numero);

// The skin number of a stored text: the number at its start (0 when it does not start with
// one), rounded to the nearest whole number with halves to the even one; `anterior` when it
// does not fit in 16 bits.
int NumeroSkinDeTexto(const QString& texto, int anterior);

// The settings section of the skin: Windows user and database, upper-cased.
QString SeccionSkin();

// Reads the user's skin number into the session (NumeroSkin) and applies its style sheet to
// `formulario` (when given). Never raises: whatever fails leaves that part of the look as it was.
void CargarSkin(QWidget* formulario);
