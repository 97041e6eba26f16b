#pragma once
#include <QString>

// The picture fitting of the image window and the resolution of a picture's name.

// Fits a picture of w × h into a box of W × H keeping its proportions; a picture that fits
// keeps its size (pictures are never enlarged). Single precision, as the sizes were kept.
void AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal);
// Shortens side `a` by `exceso` and side `b` in proportion.
void ReducirProporcional(float& a, float& b, float exceso);
// The path to load for a picture's name: names shorter than three characters give ""; a name
// with a "." after its first character is a file, anything else a folder (ending in "/").
// Relative names go under the program's folder (the data folder), the levels found ignoring
// case; "/" and network "\\server" paths stay as they are; a drive letter means nothing here.
QString ResolverRutaImagen(const QString& s);
