#!/usr/bin/env bash
# The guides of a closing of N bonds (default 100,000 in 1,000 companies)
# written by "zorv-cli relatorio guias" (one PDF per company), timed with its
# wall and CPU time and peak memory, then every PDF put through the guide
# check (bench/guias_conferir: zbar reads the stored 44 digits in both copies,
# pdftotext finds the typeable line). With EXTRATOS=1 the workers'
# statements ("relatorio extratos", a page per bond) are timed too. The
# machine's load is printed beside the figures. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar guias_conferir base_modelo_indices
#   bench/guias_bench.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder is kept: a second run prints again
# from the closed database it kept, without generating, importing and closing.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
medir() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; return 1; }; }

if [ ! -f "$PASTA/BD/ZORV.FDB.fechado" ]; then
  registro_marcado
  cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
  $CLI --sim fechar --saida "$PASTA/envio" > /dev/null
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.fechado"
fi
cp "$PASTA/BD/ZORV.FDB.fechado" "$PASTA/BD/ZORV.FDB"
ID=$($CLI arquivos | awk 'NR == 1 { print $1 }')

linha() {
  read -r parede usu sis mem < "$PASTA/tempo"
  local arquivos
  arquivos=$(find "$2" -name '*.pdf' | wc -l)
  awk -v d="$1" -v n="$N" -v e="$EMPRESAS" -v a="$arquivos" -v p="$parede" -v u="$usu" -v s="$sis" -v m="$mem" \
    'BEGIN {printf "| %s | %d | %d | %d | %.2f | %.2f | %.1f |\n", d, n, e, a, p, u + s, m / 1024}'
}
echo "carga antes: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| documento | vínculos | empresas | PDFs | parede (s) | CPU (s) | memória máx. (MB) |\n'
printf '|---|---|---|---|---|---|---|\n'
rm -rf "$PASTA/guias"
medir $CLI relatorio guias --arquivo "$ID" --saida "$PASTA/guias"
linha guias "$PASTA/guias"
if [ "${EXTRATOS:-0}" = 1 ]; then
  rm -rf "$PASTA/extratos"
  medir $CLI relatorio extratos --arquivo "$ID" --saida "$PASTA/extratos"
  linha extratos "$PASTA/extratos"
fi
echo "carga depois: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD/bench/guias_conferir" "$PASTA" "$ID" "$PASTA/guias"
