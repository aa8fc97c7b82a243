#!/usr/bin/env bash
# Backup and restore of the register of bench/pasta_bench.sh (default
# 100,000 bonds in 1,000 companies, a quarter of the workers with balance
# complements) after its collection is closed, as the user runs them:
# "zorv-cli backup" and "zorv-cli restaurar" timed (wall and CPU seconds)
# with their peak resident memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar base_modelo_indices
#   bench/backup_cli.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder (and its register) is kept and reused.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
medir() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; exit 1; }; }

registro_marcado
if [ ! -f "$PASTA/BD/ZORV.FDB.fechado" ]; then
  cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
  rm -rf "$PASTA/saida"
  $CLI --sim fechar --saida "$PASTA/saida" > /dev/null
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.fechado"
fi
cp "$PASTA/BD/ZORV.FDB.fechado" "$PASTA/BD/ZORV.FDB"
rm -f "$PASTA/backup.zip"
printf '| vínculos | passo | parede (s) | CPU (s) | memória máx. (MB) | arquivo (MB) |\n'
printf '|---|---|---|---|---|---|\n'
linha() {
  read -r parede usu sis mem < "$PASTA/tempo"
  awk -v n="$N" -v x="$1" -v p="$parede" -v u="$usu" -v s="$sis" -v m="$mem" -v a="$(stat -c %s "$PASTA/backup.zip")" \
    'BEGIN {printf "| %d | %s | %.2f | %.2f | %.1f | %.1f |\n", n, x, p, u + s, m / 1024, a / 1048576}'
}
medir $CLI backup "$PASTA/backup.zip"
linha backup
medir $CLI --sim restaurar "$PASTA/backup.zip"
linha restauração
