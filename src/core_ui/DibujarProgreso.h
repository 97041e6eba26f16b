#pragma once
#include <QColor>
#include <QString>
#include <QVariant>

class QLabel;

// The caption of a progress bar: `texto`, a blank, the percentage rounded to a whole number
// (no digits at all for zero) and "%".
QString TextoProgreso(const QString& texto, double porcentaje);

// Draws a percentage bar with its caption into `cuadro` (as its picture, so the drawing stays):
// the caption centred in the box's font and fore colour, then the bar from the left edge to
// `porcentaje` % of the width in `color`, drawn inverting what is under it (NOT (colour XOR
// screen)), so that on a white box the bar shows in `color` and the black caption over it in
// the inverse colour. A percentage that is not a number raises a BuzonError.
void DibujarProgreso(QLabel* cuadro, const QVariant& porcentaje, const QColor& color, const QString& texto);
