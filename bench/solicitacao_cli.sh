#!/usr/bin/env bash
# The balance request of the whole register (default 100,000 bonds in 1,000
# companies, the register of bench/pasta_bench.sh) as the user runs it:
# "zorv-cli solicitar-saldo --saida DIR" timed (wall and CPU seconds) with
# its peak resident memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar base_modelo_indices
#   bench/solicitacao_cli.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder (and its register) is kept and reused.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"

registro_marcado
cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
rm -rf "$PASTA/solicitacao"
/usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" $CLI solicitar-saldo --saida "$PASTA/solicitacao" > "$PASTA/saida.log" 2>&1 \
  || { cat "$PASTA/saida.log"; exit 1; }
read -r parede usu sis mem < "$PASTA/tempo"
printf '| vínculos | solicitação parede (s) | CPU (s) | memória máx. (MB) |\n'
printf '|---|---|---|---|\n'
awk -v n="$N" -v p="$parede" -v u="$usu" -v s="$sis" -v m="$mem" \
  'BEGIN {printf "| %d | %.2f | %.2f | %.1f |\n", n, p, u + s, m / 1024}'
