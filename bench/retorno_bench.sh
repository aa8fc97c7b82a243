#!/usr/bin/env bash
# The processed-guide return of a closing of N bonds (default 100,000 in
# 1,000 companies): a payroll file is generated, imported, the collection
# opened, every bond marked and closed through zorv-cli; the termination file
# is turned into the bank's return and loaded with "carregar-retorno",
# timed with its peak memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar
#   bench/retorno_bench.sh build [N] [EMPRESAS]
#
# With PASTA_BENCH=DIR the work folder is kept; a second run on the same
# folder loads the return again on the closed database it kept, without
# generating, importing and closing again.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
mkdir -p "$PASTA/saida"
segundos() { /usr/bin/time -f '%e %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || { cat "$PASTA/saida.log"; return 1; }; }

t_folha=-; t_fechar=-
if [ -f "$PASTA/BD/ZORV.FDB.fechado" ] && [ -f "$PASTA/RETORNO.ZVF" ]; then
  cp "$PASTA/BD/ZORV.FDB.fechado" "$PASTA/BD/ZORV.FDB"
else
  "$BUILD/bench/folha_gerar" "$N" "$PASTA/ZORV.re" "$EMPRESAS"
  $CLI criar-base > /dev/null
  $CLI importar-indices "$FONTE/db/amostra/IND_ZORV.zip" > /dev/null
  segundos $CLI --nao importar-folha "$PASTA/ZORV.re"; read -r t_folha _ < "$PASTA/tempo"
  $CLI abrir-recolhimento 15/12/2025 > /dev/null
  $CLI marcar --todos > /dev/null
  segundos $CLI --sim fechar --saida "$PASTA/saida"; read -r t_fechar _ < "$PASTA/tempo"
  python3 "$FONTE/bench/retorno/processar_retorno.py" "$PASTA/saida/GuiaZORV.ZVF" "$PASTA/RETORNO.ZVF"
  [ -n "${PASTA_BENCH:-}" ] && cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.fechado"
fi
segundos $CLI carregar-retorno "$PASTA/RETORNO.ZVF"; read -r t_retorno m_retorno < "$PASTA/tempo"
processados=$(grep -o '[0-9]* vínculo' "$PASTA/saida.log" | cut -d' ' -f1)
linhas=$(wc -l < "$PASTA/RETORNO.ZVF")
printf '| vínculos | empresas | linhas do retorno | importação (s) | fechamento (s) | carga do retorno (s) | memória máx. da carga (MB) | vínculos processados |\n'
printf '|---|---|---|---|---|---|---|---|\n'
printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$N" "$EMPRESAS" "$linhas" "$t_folha" "$t_fechar" "$t_retorno" \
  "$((m_retorno / 1024))" "$processados"
