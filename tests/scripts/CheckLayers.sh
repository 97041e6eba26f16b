#!/usr/bin/env bash
# cmake/CheckLayers.cmake on small source trees, run as the build runs it for one library:
# includes against the direction fail with the file and the include named, quoted ones too when
# they are written from the including file's own folder; a library without widgets may include
# no Qt Widgets or Print Support header, by module folder or by bare name.
#   tests/scripts/CheckLayers.sh CMAKE
set -euo pipefail
cmake="${1:?tests/scripts/CheckLayers.sh necesita el cmake de la compilación}"
check="$(cd "$(dirname "$0")/../.." && pwd)/cmake/CheckLayers.cmake"
arbol="$(mktemp -d)"
trap 'rm -rf "$arbol"' EXIT
fallos=0

# Writes a file of the tree: archivo(ruta, contenido).
archivo() {
  mkdir -p "$arbol/$(dirname "$1")"
  printf '%s\n' "$2" > "$arbol/$1"
}
# The libraries of the tree, as src/CMakeLists.txt would declare them.
printf '%s\n' core receipts receipts/impresion printing printing/buffers > "$arbol/subsistemas.txt"
# A Qt include folder: qaction.h is in Qt Gui and in Qt Widgets, as in Qt 6.
for h in QtWidgets/QPushButton QtWidgets/qpushbutton.h QtWidgets/QtWidgets QtWidgets/qaction.h \
         QtPrintSupport/QPrinter QtOpenGLWidgets/QOpenGLWidget QtGui/qaction.h QtGui/QAction QtCore/QString; do
  archivo "qt/$h" ''
done

# espera(codigo esperado, texto esperado en la salida o "", carpeta, permitidos, [sin widgets])
espera() {
  local esperado="$1" texto="$2" carpeta="$3" permitidos="$4" qt=() salida codigo=0
  if [ "${5:-}" = sin_widgets ]; then qt=(-DQT_HEADERS="$arbol/qt"); fi
  salida="$("$cmake" -DROOT="$arbol/src" -DFOLDER="$arbol/src/$carpeta" -DALLOWED="$permitidos" -DEXCEPT=impresion \
    -DSUBSYSTEMS_FILE="$arbol/subsistemas.txt" "${qt[@]}" -P "$check" 2>&1)" || codigo=$?
  if [ "$codigo" -ne "$esperado" ] || { [ -n "$texto" ] && ! grep -qF -- "$texto" <<< "$salida"; }; then
    echo "FALLA (línea ${BASH_LINENO[0]}): salida $codigo, se esperaba $esperado con «$texto»:" >&2
    echo "$salida" >&2
    fallos=$((fallos + 1))
  fi
}

archivo src/core/Sesion.h '#pragma once
#include <QString>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <qaction.h>'
archivo src/receipts/impresion/RegistrarImpresion.h '#pragma once'
archivo src/receipts/Recibo.h '#pragma once
#include "core/Sesion.h"'
archivo src/receipts/Recibo.cpp '#include "receipts/Recibo.h"
#include "Recibo.h"'
espera 0 "" receipts core,receipts sin_widgets
espera 0 "" core core sin_widgets

# The sub-folder library, named from the receipts' own folder: the compiler finds it beside the
# file; the check judges it as receipts/impresion, which receipts does not link.
archivo src/receipts/Recibo.cpp '#include "receipts/Recibo.h"
#include "impresion/RegistrarImpresion.h"'
espera 1 "Recibo.cpp: impresion/RegistrarImpresion.h, found beside it as receipts/impresion/RegistrarImpresion.h (receipts/impresion is not a dependency" \
  receipts core,receipts
# In angle brackets it is not looked for beside the file: a plain name of no subsystem.
archivo src/receipts/Recibo.cpp '#include <impresion/RegistrarImpresion.h>'
espera 0 "" receipts core,receipts
archivo src/receipts/Recibo.cpp '#include "../printing/Vale.h"'
espera 1 "Recibo.cpp: ../printing/Vale.h (an include names its file from src/ or its own folder, never with ..)" receipts core,receipts
archivo src/receipts/Recibo.cpp '#include "printing/Vale.h"'
espera 1 "Recibo.cpp: printing/Vale.h (printing is not a dependency of this subsystem)" receipts core,receipts
# Beside the file wins over src/, as in the compiler: a printing/Vale.h in the receipts' folder
# is the receipts' own file, whatever the printing's folder holds.
archivo src/receipts/printing/Vale.h '#pragma once'
espera 0 "" receipts core,receipts
rm -r "$arbol/src/receipts/printing"
archivo src/receipts/Recibo.cpp '#include "receipts/Recibo.h"'

# Qt Widgets and Print Support in a library without widgets, by folder or by a name of theirs alone.
for inclusion in '<QtWidgets/QPushButton>' '"QtWidgets/QPushButton"' '<QPushButton>' '<qpushbutton.h>' '<QtWidgets>' \
                 '<QPrinter>' '<QtPrintSupport/QPrinter>' '<QtOpenGLWidgets/QOpenGLWidget>'; do
  archivo src/receipts/Recibo.h "#pragma once
#include $inclusion"
  nombre="${inclusion:1:${#inclusion}-2}"
  espera 1 "Recibo.h: $nombre (a library without widgets includes no header of Qt Widgets or Qt Print Support)" \
    receipts core,receipts sin_widgets
  # A library with widgets may.
  espera 0 "" receipts core,receipts
done

if [ "$fallos" -gt 0 ]; then exit 1; fi
echo "CheckLayers: todo bien"
