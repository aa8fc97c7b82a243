#!/usr/bin/env bash
# The closing of N bonds (default 100,000 in 1,000 companies) as the user
# runs it, in a process of its own: a payroll file is generated and imported
# into a copy of the database with the sample index package, the collection
# opened and every bond marked through zorv-cli; then "zorv-cli fechar" is
# timed (wall and CPU seconds) with its peak resident memory. Not a test;
# never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar base_modelo_indices
#   bench/fechamento_cli.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder is kept: a second run on it closes
# again a copy of the marked database it kept (another build's closing of the
# same register), without generating, importing and marking again.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
tempo() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; return 1; }; }

registro_marcado
cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
rm -rf "$PASTA/saida"
tempo $CLI --sim fechar --saida "$PASTA/saida"
read -r parede usu sis mem < "$PASTA/tempo"
printf '| vínculos | fechamento parede (s) | CPU (s) | memória máx. (MB) | KiB por vínculo |\n'
printf '|---|---|---|---|---|\n'
awk -v n="$N" -v p="$parede" -v u="$usu" -v s="$sis" -v m="$mem" \
  'BEGIN {printf "| %d | %.2f | %.2f | %.1f | %.2f |\n", n, p, u + s, m / 1024, m / n}'
