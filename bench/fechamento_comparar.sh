#!/bin/sh
# Compares two closings of the same generated register, as fechamento_bench
# writes them with FECHAMENTO_DUMP (the clock fixed): every table the closing
# writes and both files inside the envelope, byte for byte. The run's file
# identifier carries the database server's time and the temporary folder
# differs from run to run: both are replaced by a marker first.
#
# fechamento_comparar.sh DUMP_A DUMP_B     (exit 0 when identical)
set -eu
[ $# -eq 2 ] || { echo "uso: $0 DUMP_A DUMP_B" >&2; exit 2; }
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT INT TERM
normalizar() {
  origem=$1
  destino=$2
  mkdir -p "$destino/envelope"
  id=$(sed -n 2p "$origem/QHBTBG13_ARQUIVO.txt" | cut -d'|' -f1)
  hora=$(sed -n 2p "$origem/QHBTBG13_ARQUIVO.txt" | cut -d'|' -f6)
  [ -n "$id" ] || { echo "$origem: sem arquivo registrado" >&2; exit 2; }
  for f in "$origem"/*.txt; do
    sed -e "s/$id/<ID>/g" -e "s/$hora/<HORA>/g" -e "s#/tmp/fechamento_bench-[A-Za-z0-9]*#<PASTA>#g" \
      "$f" >"$destino/$(basename "$f")"
  done
  (cd "$destino/envelope" && unzip -q "$origem/envelope.ZVF")
  # The seal holds the files' digests, which change with the identifier.
  rm -f "$destino/envelope/WXBSELO.json"
  for f in "$destino"/envelope/*; do
    sed -e "s/$id/<ID>/g" "$f" >"$f.n" && mv "$f.n" "$f"
  done
}
normalizar "$(cd "$1" && pwd)" "$trabalho/a"
normalizar "$(cd "$2" && pwd)" "$trabalho/b"
if diff -r "$trabalho/a" "$trabalho/b" >/dev/null; then
  echo "idênticos: $(ls "$trabalho/a" | wc -l) tabelas e $(ls "$trabalho/a/envelope" | wc -l) arquivos do envelope"
else
  diff -rq "$trabalho/a" "$trabalho/b" >&2 || true
  exit 1
fi
