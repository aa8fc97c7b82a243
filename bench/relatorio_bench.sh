#!/usr/bin/env bash
# The register of workers (and of companies) of N bonds (default 100,000 in
# 1,000 companies) written as PDF by "zorv-cli relatorio": a payroll file is
# generated and imported, then each report is timed with its wall and CPU
# time (user + system) and peak memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar
#   bench/relatorio_bench.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder is kept; a second run on the same
# folder times the reports again without generating and importing.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
medir() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; return 1; }; }

t_folha=-
if [ ! -f "$PASTA/BD/ZORV.FDB.importado" ]; then
  "$BUILD/bench/folha_gerar" "$N" "$PASTA/ZORV.re" "$EMPRESAS"
  $CLI criar-base > /dev/null
  $CLI importar-indices "$FONTE/db/amostra/IND_ZORV.zip" > /dev/null
  medir $CLI --nao importar-folha "$PASTA/ZORV.re"; read -r t_folha _ < "$PASTA/tempo"
  [ -n "${PASTA_BENCH:-}" ] && cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.importado"
fi

printf '| relatório | vínculos | empresas | páginas | tempo total (s) | CPU usuário + sistema (s) | memória máx. (MB) |\n'
printf '|---|---|---|---|---|---|---|\n'
for rel in trabalhadores empresas; do
  rm -f "$PASTA/$rel.pdf"
  medir $CLI relatorio "$rel" --pdf "$PASTA/$rel.pdf"
  read -r total usuario sistema memoria < "$PASTA/tempo"
  paginas=$(grep -o '([0-9]* páginas)' "$PASTA/saida.log" | tr -dc '0-9')
  cpu=$(awk -v u="$usuario" -v s="$sistema" 'BEGIN { printf "%.2f", u + s }')
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$rel" "$N" "$EMPRESAS" "$paginas" "$total" "$cpu" \
    "$((memoria / 1024))"
done
echo "(importação da folha: ${t_folha} s)"
