#pragma once
#include <QByteArray>

// A received HTML source before libxml2 reads it. Its HTML parser compares each attribute of
// an element with every earlier one, so one element of a hundred thousand attributes costs
// minutes there, before any bound on the parsed tree applies.
namespace FuenteHtml {

// Attributes kept of one tag; no element the viewer shows uses more.
constexpr int kAtributos = 64;

// The source with every tag's attributes past kAtributos left out, in one pass. Everything
// else is kept byte for byte: the parsed tree is cleaned afterwards as always, so this pass
// needs to read tags only as well as it takes to count their attributes.
QByteArray sinAtributosDeMas(const QByteArray& fuente);

}  // namespace FuenteHtml
