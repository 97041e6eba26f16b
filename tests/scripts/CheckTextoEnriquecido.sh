#!/usr/bin/env bash
# scripts/check-texto-enriquecido on a copy of src/: the sources as they stand pass; a new place
# that hands Qt's rich text markup (an unlisted setHtml, a label asking for rich text, a tooltip
# given outside text) fails naming its line, as does a listed place that went away; comments,
# string literals and escaped tooltips do not count.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
check="$raiz/scripts/check-texto-enriquecido"
arbol="$(mktemp -d)"
trap 'rm -rf "$arbol"' EXIT
fallos=0
salida=""  # the output of the last run

# espera(codigo esperado, texto esperado en la salida o "")
espera() {
  local esperado="$1" texto="$2" codigo=0
  salida="$("$check" --raiz "$arbol" 2>&1)" || codigo=$?
  if [ "$codigo" -ne "$esperado" ] || { [ -n "$texto" ] && ! grep -qF -- "$texto" <<< "$salida"; }; then
    echo "FALLA (línea ${BASH_LINENO[0]}): salida $codigo, se esperaba $esperado con «$texto»:" >&2
    echo "$salida" >&2
    fallos=$((fallos + 1))
  fi
}
# Writes the file src/mailbox/Nueva.cpp of the copy with the given body.
nueva() { printf '%s\n' "$1" > "$arbol/src/mailbox/Nueva.cpp"; }

cp -r "$raiz/src" "$arbol/src"
espera 0 "todos propios"

# Every new place is told by its line, in one run.
nueva 'void Nueva::mostrar(const Mensaje& m) { vista->setHtml(m.cuerpo); }
void Nueva::otras() {
    etiqueta->setTextFormat(Qt::AutoText);
    caja->insertHtml(asunto);
    auto* caja = new QTextEdit(this);
    visor->setSource(QUrl::fromLocalFile(ruta));
    boton->setToolTip(m.asunto);
    auto f = QTextDocumentFragment::fromHtml(cuerpo);
}'
espera 1 "src/mailbox/Nueva.cpp:1 da marcado al texto enriquecido de Qt: «void Nueva::mostrar"
for numero in 3 4 5 6 7 8; do
  grep -qF "src/mailbox/Nueva.cpp:$numero " <<< "$salida" || { echo "FALLA: no se nombra la línea $numero" >&2; fallos=$((fallos + 1)); }
done
grep -qF "src/mailbox/Nueva.cpp:2 " <<< "$salida" && { echo "FALLA: la línea 2 no da marcado" >&2; fallos=$((fallos + 1)); }

# What only looks like a call, and what reaches rich text escaped.
nueva '// vista->setHtml(m.cuerpo) would lay the mail out in Qt.
/* caja->insertHtml(x); */
const char* kAyuda = "use setHtml(x) o Qt::RichText";
void Nueva::mostrar(const Mensaje& m) {
    boton->setToolTip(Qt::convertFromPlainText(m.asunto));
    boton->setToolTip(QStringLiteral("Responder"));
    etiqueta->setTextFormat(Qt::PlainText);
}'
espera 0 ""
rm "$arbol/src/mailbox/Nueva.cpp"

# A listed place that no longer hands over markup must leave the list.
sed -i '/wbExplorer->setHtml(/d' "$arbol/src/docpages/VentanaPagina.cpp"
espera 1 "src/docpages/VentanaPagina.cpp ya no tiene «wbExplorer->setHtml(»; quítelo de PERMITIDOS"

if [ "$fallos" -gt 0 ]; then exit 1; fi
echo "CheckTextoEnriquecido: todo bien"
