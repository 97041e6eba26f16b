#!/usr/bin/env bash
# scripts/test-un-proceso on a gtest binary in miniature (a script that answers gtest's options
# and prints its lines): a binary that passes runs once; one that leaks at exit is re-run a test
# a process and the leaking test is named; a hung test ends at BUZON_PLAZO_PRUEBA, is named, and
# leaves no process behind; a process that hangs after its last test is named as hung at exit; a
# failure that needs the one process says so and shows what the failed test said; LeakSanitizer's
# own failure at exit after every test passed runs the binary once more; the re-run one test a
# process ends within BUZON_PLAZO_BINARIO and names the tests it did not reach.
set -euo pipefail
fuente="$1"
carpeta="$(mktemp -d)"
trap 'rm -rf "$carpeta"' EXIT
export BUZON_PLAZO_PRUEBA=2

# PRUEBAS lists the tests; PIERDE, the test whose run makes the process end with 23 at exit, as
# LeakSanitizer ends it; CUELGA, the tests that never end; AL_SALIR, the test whose run leaves the
# process unable to exit (a thread that never ends); DEPENDE, the test that fails when A.Pasa ran
# before it in the same process.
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
  if [[ " ${CUELGA:-} " == *" $t "* ]]; then
    echo $$ >> "$COLGADOS"
    exec sleep 300
  fi
  if [ "$t" = "${DEPENDE:-}" ] && [[ "$antes" == *A.Pasa* ]]; then
    echo "x.cpp:1: Failure"
    # A test of a parameterised suite says its parameter in its verdict, as gtest does.
    if [[ "$t" == */* ]]; then echo "[  FAILED  ] $t, where GetParam() = 3 (0 ms)"; else echo "[  FAILED  ] $t (0 ms)"; fi
    estado=1
  else
    echo "[       OK ] $t (0 ms)"
  fi
  antes+=" $t"
done
echo "[----------] Global test environment tear-down"
echo "[==========] ${#elegidas[@]} tests from 1 test suite ran. (0 ms total)"
echo "[  PASSED  ] ${#elegidas[@]} tests."
if [[ " $antes " == *" ${AL_SALIR:-ninguna} "* ]]; then
  echo $$ >> "$COLGADOS"
  exec sleep 300
fi
if [ -n "${LSAN_UNA_VEZ:-}" ] && [ ! -e "$LSAN_UNA_VEZ" ]; then
  : > "$LSAN_UNA_VEZ"
  echo "Tracer caught signal 11: addr=0x12ff8 pc=0x7f82082e80f0 sp=0x7f81fd84ed10"
  echo "==22943==LeakSanitizer has encountered a fatal error."
  exit 1
fi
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
# No process of a hung binary (each wrote its number to $COLGADOS) outlives the script.
sin_colgados() {
  while read -r pid; do
    kill -0 "$pid" 2> /dev/null && falla "quedó vivo el proceso $pid de un binario colgado"
  done < "$COLGADOS"
  return 0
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
sin_colgados
unset CUELGA

export DEPENDE=B.Depende PRUEBAS="A.Pasa B.Depende"
correr
[ "$estado" -eq 1 ] || falla "la falla que depende del orden terminó con $estado"
grep -q "cada prueba de binario pasa sola: la falla depende del orden" <<< "$salida" ||
  falla "no dice que cada prueba pasa sola"
grep -q -- "--gtest_random_seed=4242" <<< "$salida" || falla "no da la semilla"
grep -A2 "^---- lo que dijo B.Depende:" <<< "$salida" | grep -q "x.cpp:1: Failure" ||
  falla "no muestra lo que dijo la prueba que falló"
export DEPENDE=P/B.Depende/1 PRUEBAS="A.Pasa P/B.Depende/1"
correr
grep -A2 "^---- lo que dijo P/B.Depende/1:" <<< "$salida" | grep -q "x.cpp:1: Failure" ||
  falla "no muestra lo que dijo la prueba con parámetro que falló"
unset DEPENDE

# LeakSanitizer's own failure at exit, every test passed: the run is made once more, and passes.
export LSAN_UNA_VEZ="$carpeta/lsan" PRUEBAS="A.Pasa B.Pasa"
correr
[ "$estado" -eq 0 ] || falla "tras la falla propia de LeakSanitizer terminó con $estado"
grep -q "LeakSanitizer falló al revisar el proceso" <<< "$salida" || falla "no dice que LeakSanitizer falló"
grep -q "cada una en un proceso" <<< "$salida" && falla "corrió las pruebas una a una en lugar de otra vez juntas"
unset LSAN_UNA_VEZ

# The last test passes and the process does not exit: the hang is the exit's, not that test's.
export AL_SALIR=B.Hilo PRUEBAS="A.Pasa B.Hilo C.Pasa"
correr
[ "$estado" -eq 124 ] || falla "el proceso que no sale terminó con $estado (124: cortado por el plazo)"
grep -q "sus pruebas terminaron, pero el proceso siguió 2 s sin salir" <<< "$salida" ||
  falla "no dice que el proceso se colgó al salir"
grep -q "«.*» siguió 2 s sin terminar" <<< "$salida" && falla "culpa del cuelgue al salir a la última prueba"
# Told once: each test alone would hang at its exit too, until the binary's limit.
grep -q "se colgó al salir, no en una prueba: no se corre una prueba por proceso" <<< "$salida" ||
  falla "no dice una vez que el proceso se colgó al salir"
grep -q "cada una en un proceso\|^==== FALLA" <<< "$salida" && falla "corrió las pruebas una a una tras un cuelgue al salir"
unset AL_SALIR

# Every test hangs, and the binary's limit (less the script's reserve of 10 s) holds the one
# process and a test or two: the script ends before that limit, having named as not reached the
# tests it could not run alone.
export CUELGA="A.C1 A.C2 A.C3 A.C4" PRUEBAS="A.C1 A.C2 A.C3 A.C4" BUZON_PLAZO_BINARIO=18
inicio=$SECONDS
correr
((SECONDS - inicio < BUZON_PLAZO_BINARIO)) ||
  falla "tardó $((SECONDS - inicio)) s, más que el plazo del binario ($BUZON_PLAZO_BINARIO s)"
[ "$estado" -eq 124 ] || falla "terminó con $estado en lugar del estado de la corrida en un proceso"
grep -q "no alcanzó para correr solas [1-4] de sus 4 pruebas" <<< "$salida" || falla "no dice cuántas pruebas no alcanzó"
grep -q "^  A.C4$" <<< "$salida" || falla "no nombra la última prueba, que no alcanzó"
grep -q "FALLA A.C4" <<< "$salida" && falla "da por fallida una prueba que no corrió"
unset CUELGA BUZON_PLAZO_BINARIO
sin_colgados
echo "bien"
