#!/usr/bin/env bash
# scripts/check-ventanas-sin-sql on small source trees: a window calling the data layer fails,
# so does a listed window that no longer needs its line; windows without statements and
# statements without windows pass.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-ventanas-sin-sql"
arbol="$(mktemp -d)"
trap 'rm -rf "$arbol"' EXIT
fallos=0

# Writes a source file of the tree: archivo(ruta, contenido).
archivo() {
  mkdir -p "$arbol/$(dirname "$1")"
  printf '%s\n' "$2" > "$arbol/$1"
}
# espera(codigo esperado, texto esperado en la salida o "", argumentos de la lista...)
espera() {
  local esperado="$1" texto="$2" salida codigo=0
  shift 2
  salida="$("$check" --raiz "$arbol" "$@" 2>&1)" || codigo=$?
  if [ "$codigo" -ne "$esperado" ] || { [ -n "$texto" ] && ! grep -qF -- "$texto" <<< "$salida"; }; then
    echo "FALLA (línea ${BASH_LINENO[0]}): salida $codigo, se esperaba $esperado con «$texto»:" >&2
    echo "$salida" >&2
    fallos=$((fallos + 1))
  fi
}

archivo src/platform/ui/fields/TextBox.h '#pragma once'
archivo src/tasks/Logica.cpp '#include "dataaccess/DataAccess.h"
void f(DataAccess& cn) { cn.Run("DELETE FROM T"); Transaction t(cn); }'
archivo src/mailbox/Ventana.cpp '#include <QDialog>
#include "mailbox/Logica.h"
// A window that leaves cn.Run( to its logic.
void Ventana::guardar() { Logica::guardar(ConexionPrincipal()); }'
espera 0 "" 

archivo src/mailbox/Ventana.cpp '#include <QDialog>
void Ventana::guardar() { ConexionPrincipal().Run(QStringLiteral("DELETE FROM T")); }'
espera 1 "src/mailbox/Ventana.cpp incluye una cabecera de ventanas y llama a la capa de datos"
# Listed, it waits for its move; the list then holds exactly what is left.
espera 0 "" src/mailbox/Ventana.cpp

archivo src/mailbox/Ventana.cpp '#include <QtWidgets/QLabel>
void Ventana::guardar(DataAccess& cn) { Transaction t(cn); }'
espera 1 "src/mailbox/Ventana.cpp incluye"

archivo src/mailbox/Ventana.cpp '#include "fields/TextBox.h"
void Ventana::leer(DataAccess* cn, Recordset& rs) { cn->OpenRecordset("SELECT 1", rs); }'
espera 1 "src/mailbox/Ventana.cpp incluye"

archivo src/mailbox/Ventana.cpp '#include <QDialog>'
espera 1 "src/mailbox/Ventana.cpp ya no llama a la capa de datos" src/mailbox/Ventana.cpp

# The data layer's other ways to write, in a window.
for llamada in 'RunAtomically(cn, QStringLiteral("DELETE FROM T"));' 'Savepoint punto(cn);' 'Savepoint{cn}.release();' \
               'BatchInserter filas(cn, tabla, columnas, avisar);'; do
  archivo src/mailbox/Ventana.cpp "#include <QDialog>
void Ventana::guardar(DataAccess& cn) { $llamada }"
  espera 1 "src/mailbox/Ventana.cpp incluye una cabecera de ventanas y llama a la capa de datos"
done

# A window through the project's headers: the .cpp includes only its window's header, which
# includes another of ours that includes the widget header; quoted, beside the file or from src/.
archivo src/mailbox/VentanaBase.h '#pragma once
#include <QtWidgets/QDialog>'
archivo src/mailbox/Ventana.h '#pragma once
#include "VentanaBase.h"'
archivo src/mailbox/Ventana.cpp '#include "mailbox/Ventana.h"
void Ventana::guardar(DataAccess& cn) { Transaction t(cn); }'
espera 1 "src/mailbox/Ventana.cpp incluye una cabecera de ventanas (a través de src/mailbox/Ventana.h) y llama a la capa de datos"
# The other way it does not climb: a window may call logic whose header runs statements, and a
# widget-free file that includes that logic is no window.
archivo src/mailbox/Ventana.cpp '#include "mailbox/Ventana.h"
#include "mailbox/Logica.h"
void Ventana::guardar() { Logica::guardar(ConexionPrincipal()); }'
archivo src/mailbox/Logica.h '#pragma once
#include "dataaccess/DataAccess.h"
inline void guardar(DataAccess& cn) { cn.Run("DELETE FROM T"); }'
archivo src/mailbox/Otra.cpp '#include "mailbox/Logica.h"
void otra(DataAccess& cn) { guardar(cn); cn.Run("DELETE FROM U"); }'
espera 0 ""
# A header of ours that names a platform UI header is a window's header too.
archivo src/mailbox/Ventana.h '#pragma once
#include "fields/TextBox.h"'
archivo src/mailbox/Ventana.cpp '#include "mailbox/Ventana.h"
void Ventana::leer(DataAccess& cn) { cn.LookupValue("T", "1", "A", "B"); }'
espera 1 "src/mailbox/Ventana.cpp incluye una cabecera de ventanas (a través de src/mailbox/Ventana.h)"

if [ "$fallos" -gt 0 ]; then exit 1; fi
echo "CheckVentanasSinSql: todo bien"
