#!/usr/bin/env bash
# The simulation of N bonds (default 100,000 in 1,000 companies) as the user
# runs it from the command line, on the register of bench/pasta_bench.sh (a
# quarter of the workers with balance complements, every bond marked):
# "zorv-cli simular" and "zorv-cli --json simular" timed (wall and CPU
# seconds) with their peak resident memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar base_modelo_indices
#   bench/simulacao_cli.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder (and its marked register) is kept and
# reused, as in bench/fechamento_cli.sh.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"

registro_marcado
printf '| vínculos | saída | simulação parede (s) | CPU (s) | memória máx. (MB) |\n'
printf '|---|---|---|---|---|\n'
for saida in texto json; do
  cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
  opcao=$([ "$saida" = json ] && echo --json || true)
  /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" $CLI $opcao simular > "$PASTA/simulacao.$saida" 2> "$PASTA/erro.log" \
    || { cat "$PASTA/erro.log"; exit 1; }
  read -r parede usu sis mem < "$PASTA/tempo"
  awk -v n="$N" -v s="$saida" -v p="$parede" -v u="$usu" -v y="$sis" -v m="$mem" \
    'BEGIN {printf "| %d | %s | %.2f | %.2f | %.1f |\n", n, s, p, u + y, m / 1024}'
done
