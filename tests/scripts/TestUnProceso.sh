#!/usr/bin/env bash
# scripts/test-un-proceso on a gtest binary in miniature (a script that answers gtest's options
# and prints its lines): a binary that passes runs once; one that leaks at exit is re-run a test
# a process and the leaking test is named; a hung test ends at BUZON_PLAZO_PRUEBA, is named, and
# leaves no process behind; a failure that needs the one process says so.
set -euo pipefail
fuente="$1"
carpeta="$(mktemp -d)"
trap 'rm -rf "$carpeta"' EXIT
export BUZON_PLAZO_PRUEBA=2

# PRUEBAS lists the tests; PIERDE, the test whose run makes the process end with 23 at exit, as
# LeakSanitizer ends it; CUELGA, the test that never ends; DEPENDE, the test that fails when
# A.Pasa ran before it in the same process.
cat > "$carpeta/binario" << 'FIN'
#!/usr/bin/env bash
filtro="*"
listar=0
for opcion in "$@"; do
  case "$opcion" in
    --gtest_list_tests) listar=1 ;;
    --gtest_filter=*) filtro="${opcion#--gtest_filter=}" ;;
  esac
done
pasa() {  # whether the test $1 passes gtest's filter (positive patterns, then "-" negative ones)
  local pos="${filtro%%-*}" neg="" p
  [[ "$filtro" == *-* ]] && neg="${filtro#*-}"
  [ -z "$pos" ] && pos="*"
  local dentro=1
  IFS=: read -ra pats <<< "$pos"
  for p in "${pats[@]}"; do [[ "$1" == $p ]] && dentro=0; done
  [ "$dentro" -eq 0 ] || return 1
  IFS=: read -ra pats <<< "$neg"
  for p in "${pats[@]}"; do [[ "$1" == $p ]] && return 1; done
  return 0
}
elegidas=()
for t in $PRUEBAS; do pasa "$t" && elegidas+=("$t"); done
if [ "$listar" -eq 1 ]; then
  suite=""
  for t in "${elegidas[@]}"; do
    [ "${t%%.*}." != "$suite" ] && { suite="${t%%.*}."; echo "$suite"; }
    echo "  ${t#*.}  # GetParam() = 1"
  done
  exit 0
fi
echo "Note: Randomizing tests' orders with a seed of 4242 ."
echo "[==========] Running ${#elegidas[@]} tests from 1 test suite."
estado=0
antes=""
for t in "${elegidas[@]}"; do
  echo "[ RUN      ] $t"
  if [ "$t" = "${CUELGA:-}" ]; then
    echo $$ >> "$COLGADOS"
    exec sleep 300
  fi
  if [ "$t" = "${DEPENDE:-}" ] && [[ "$antes" == *A.Pasa* ]]; then
    echo "x.cpp:1: Failure"
    echo "[  FAILED  ] $t (0 ms)"
    estado=1
  else
    echo "[       OK ] $t (0 ms)"
  fi
  antes+=" $t"
done
echo "[==========] ${#elegidas[@]} tests ran."
if [[ " $antes " == *" ${PIERDE:-ninguna} "* ]]; then
  echo "ERROR: LeakSanitizer: detected memory leaks"
  exit 23
fi
exit "$estado"
FIN
chmod +x "$carpeta/binario"

falla() {
  echo "FALLO: $1"
  echo "$salida"
  exit 1
}
correr() {
  set +e
  salida="$(timeout 120 "$fuente/scripts/test-un-proceso" "$carpeta/binario" --gtest_shuffle "$@" 2>&1)"
  estado=$?
  set -e
}

export PRUEBAS="A.Pasa A.Pierde B.Pasa C.Aparte"
correr "--gtest_filter=-C.*"
[ "$estado" -eq 0 ] || falla "un binario que pasa terminó con $estado"
grep -q "cada una en un proceso" <<< "$salida" && falla "un binario que pasa se volvió a correr"

export PIERDE=A.Pierde
correr "--gtest_filter=-C.*"
[ "$estado" -eq 23 ] || falla "la fuga terminó con $estado en lugar del estado del binario"
grep -q "^==== FALLA A.Pierde: estado 23" <<< "$salida" || falla "no nombra la prueba que pierde memoria"
grep -q "FALLA A.Pasa\|FALLA B.Pasa" <<< "$salida" && falla "nombra como fallida una prueba que pasa sola"
grep -q "C.Aparte" <<< "$salida" && falla "volvió a correr una prueba que el filtro deja afuera"
unset PIERDE

export CUELGA=B.Cuelga PRUEBAS="A.Pasa B.Cuelga" COLGADOS="$carpeta/colgados"
inicio=$SECONDS
correr
[ "$estado" -eq 124 ] || falla "el binario colgado terminó con $estado (124: cortado por el plazo)"
grep -q "«B.Cuelga» siguió 2 s sin terminar" <<< "$salida" || falla "la corrida en un proceso no nombra la prueba colgada"
grep -q "^==== FALLA B.Cuelga: siguió 2 s sin terminar" <<< "$salida" || falla "la corrida prueba a prueba no la nombra"
# Two limits of 2 s and their ends: far below the minute a whole binary's limit would take.
((SECONDS - inicio < 60)) || falla "tardó $((SECONDS - inicio)) s"
while read -r pid; do
  kill -0 "$pid" 2> /dev/null && falla "quedó vivo el proceso $pid de la prueba colgada"
done < "$COLGADOS"
unset CUELGA

export DEPENDE=B.Depende PRUEBAS="A.Pasa B.Depende"
correr
[ "$estado" -eq 1 ] || falla "la falla que depende del orden terminó con $estado"
grep -q "cada prueba de binario pasa sola: la falla depende del orden" <<< "$salida" ||
  falla "no dice que cada prueba pasa sola"
grep -q -- "--gtest_random_seed=4242" <<< "$salida" || falla "no da la semilla"
echo "bien"
