#!/usr/bin/env bash
# Payroll import against its floor. A payroll file of N bonds in EMPRESAS
# companies is generated with the complement load of an office (every fourth
# worker with records 43, 44 and 45: 8, 7 and 7 competences), imported with
# "zorv-cli importar-folha" on a copy of the database with the sample index
# package; the rows the import left (declarant and companies, workers, bonds,
# consigned-credit rows, terminations, complement rows) are written as plain
# literal INSERTs in one transaction and run by isql-fb on an identical copy.
# Prints wall and CPU seconds of both and their ratio. Not a test; never run
# in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar folha_piso base_modelo_indices
#   bench/folha_piso.sh build [N] [EMPRESAS]      (defaults 10000 and N/1000)
#
# With FOLHA_DUMP=DIR the imported rows are left in DIR, sorted, as the
# floor's INSERTs (to compare two builds' imports byte for byte).
set -euo pipefail
N_PADRAO=${2:-10000}
source "$(dirname "$0")/pasta_bench.sh" "${1:-build}" "$N_PADRAO" "${3:-$(( N_PADRAO / 1000 > 2 ? N_PADRAO / 1000 : 2 ))}"
MODELO="$BUILD/modelo_indices/BD/ZORV.FDB"
tempo() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; return 1; }; }

"$BUILD/bench/folha_gerar" "$N" "$PASTA/ZORV.re" "$EMPRESAS" 4 8 - 0 3
for d in importacao piso; do
  mkdir -p "$PASTA/$d/BD"
  cp "$MODELO" "$PASTA/$d/BD/ZORV.FDB"
  chmod u+w "$PASTA/$d/BD/ZORV.FDB"
  : > "$PASTA/$d/KLEP.ini"
done

tempo "$BUILD/zorv-cli" --pasta "$PASTA/importacao" --nao importar-folha "$PASTA/ZORV.re"
read -r i_parede i_usu i_sis i_mem < "$PASTA/tempo"

"$BUILD/bench/folha_piso" "$PASTA/importacao/BD/ZORV.FDB" "$MODELO" "$PASTA/piso.sql" 2> "$PASTA/linhas.log"
linhas=$(awk -F': ' '{s += $2} END {print s}' "$PASTA/linhas.log")
complementos=$(awk -F': ' '/QHBTBG07/ {print $2}' "$PASTA/linhas.log")

tempo isql-fb -q -b -ch UTF8 -user SYSDBA -password lorhavend -i "$PASTA/piso.sql" "$PASTA/piso/BD/ZORV.FDB"
read -r p_parede p_usu p_sis p_mem < "$PASTA/tempo"
if [ -s "$PASTA/saida.log" ]; then cat "$PASTA/saida.log"; exit 1; fi

if [ -n "${FOLHA_DUMP:-}" ]; then
  mkdir -p "$FOLHA_DUMP"
  sort "$PASTA/piso.sql" > "$FOLHA_DUMP/linhas.sql"
  cp "$PASTA/linhas.log" "$FOLHA_DUMP/tabelas.txt"
fi

cpu() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a + b}'; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
printf '| vínculos | linhas gravadas | complementos | importação parede/CPU (s) | piso isql parede/CPU (s) | razão parede | memória máx. importação (MB) |\n'
printf '|---|---|---|---|---|---|---|\n'
printf '| %s | %s | %s | %s / %s | %s / %s | %s | %s |\n' "$N" "$linhas" "$complementos" \
  "$i_parede" "$(cpu "$i_usu" "$i_sis")" "$p_parede" "$(cpu "$p_usu" "$p_sis")" "$(razao "$i_parede" "$p_parede")" \
  "$((i_mem / 1024))"
