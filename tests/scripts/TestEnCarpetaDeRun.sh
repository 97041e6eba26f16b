#!/usr/bin/env bash
# scripts/test in a build folder that scripts/run configured (tests cached off): a run of that
# folder as it stands is refused, since ctest finds no test there, and scripts/test's configure
# turns the tests on again and keeps the folder's one unit per file. A folder that scripts/test
# configures first joins the files a few to one unit, as CI's build does.
set -euo pipefail
fuente="$1"
carpeta="$(mktemp -d)"
trap 'rm -rf "$carpeta"' EXIT
export BUZON_BUILD="$carpeta/build"

# The folder as scripts/run leaves it.
cmake -S "$fuente" -B "$BUZON_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUZON_TESTS=OFF > /dev/null

if salida="$("$fuente/scripts/test" --probar 2>&1)"; then
  echo "FALLO: scripts/test aceptó una corrida sin pruebas:"; echo "$salida"; exit 1
fi
grep -q "No tests were found" <<< "$salida" || { echo "FALLO: otra causa:"; echo "$salida"; exit 1; }

"$fuente/scripts/test" --configurar
grep -qx "BUZON_TESTS:BOOL=ON" "$BUZON_BUILD/CMakeCache.txt" ||
  { echo "FALLO: la configuración de scripts/test dejó las pruebas apagadas"; exit 1; }
# The suite's binaries are targets of the folder now: the build that follows makes them.
grep -q "^build tests/app_tests " "$BUZON_BUILD/build.ninja" ||
  { echo "FALLO: la carpeta configurada no construye las pruebas"; exit 1; }
grep -qx "BUZON_UNITY:BOOL=OFF" "$BUZON_BUILD/CMakeCache.txt" ||
  { echo "FALLO: la configuración de scripts/test cambió las unidades de una carpeta ya configurada"; exit 1; }

BUZON_BUILD="$carpeta/nueva" "$fuente/scripts/test" --configurar
grep -qx "BUZON_UNITY:BOOL=ON" "$carpeta/nueva/CMakeCache.txt" ||
  { echo "FALLO: una carpeta nueva no une los archivos en unidades, como CI"; exit 1; }
if "$fuente/scripts/test" -DBUZON_UNITY=OFF 2> /dev/null; then
  echo "FALLO: scripts/test aceptó opciones de cmake fuera de --configurar"; exit 1
fi
echo "bien"
