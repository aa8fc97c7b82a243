#!/usr/bin/env bash
# The balance load by the bonds' movement state (default 100,000 bonds in
# 1,000 companies, the register of bench/pasta_bench.sh): the balance request
# of the whole register is answered with every account clean, and the answer
# is loaded with "zorv-cli --sim carregar-saldo" (the workers in a movement
# confirmed) on three copies of the register: the bonds in no movement (0,
# unmarked), participating (1, marked), closed (2) and with their guides
# processed (3, the bank's return loaded; when the return of the register is
# refused, the closed bonds put in state 3 directly). Prints, per state, the load's wall
# and CPU seconds and its peak resident memory. Not a test; never run in CI.
#
#   cmake -S . -B build -DZORV_BENCH=ON && cmake --build build --target zorv-cli folha_gerar saldo_bench base_modelo_indices
#   bench/carga_saldo_estado.sh build [N] [EMPRESAS]
#
# ANTES=DIR (a folder holding another build's zorv-cli) loads the same copies
# with that zorv-cli too, in the same run, and compares what each left: the
# loaded balances, the terminations, the registration changes, the bonds, the
# registry marks, the inconsistency rows and the command's output must not
# differ. ESTADOS="0 1 2 3" by default. With PASTA_BENCH=DIR the work folder
# (its register in the three states and the answer) is kept and reused.
set -euo pipefail
source "$(dirname "$0")/pasta_bench.sh" "$@"
medir() { /usr/bin/time -f '%e %U %S %M' -o "$PASTA/tempo" "$@" > "$PASTA/saida.log" 2>&1 || true; }

if [ ! -f "$PASTA/BD/ZORV.FDB.estado3" ]; then
  registro_marcado
  cp "$PASTA/BD/ZORV.FDB.marcado" "$PASTA/BD/ZORV.FDB"
  rm -rf "$PASTA/solicitacao" "$PASTA/envio"
  $CLI solicitar-saldo --saida "$PASTA/solicitacao" > /dev/null
  "$BUILD/bench/saldo_bench" --resposta "$PASTA" "$(ls "$PASTA"/solicitacao/*)" "$PASTA/SALDO.ZVF"
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.estado1"
  $CLI desmarcar --todos > /dev/null
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.estado0"
  cp "$PASTA/BD/ZORV.FDB.estado1" "$PASTA/BD/ZORV.FDB"
  $CLI --sim fechar --saida "$PASTA/envio" > /dev/null
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.estado2"
  python3 "$FONTE/bench/retorno/processar_retorno.py" "$PASTA/envio/GuiaZORV.ZVF" "$PASTA/RETORNO.ZVF"
  if ! $CLI carregar-retorno "$PASTA/RETORNO.ZVF" > "$PASTA/retorno.log" 2>&1; then
    # The return of this register is refused (its I3 terminations carry a
    # balance, 0483): the closed bonds are put in state 3 directly.
    echo "retorno recusado ($(grep -c '^0483' "$PASTA/retorno.log") x 0483): estado 3 posto direto nos vínculos fechados" >&2
    cp "$PASTA/BD/ZORV.FDB.estado2" "$PASTA/BD/ZORV.FDB"
    echo 'UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 3 WHERE IC_ESTADO_MOVIMENTO = 2; COMMIT;' |
      isql-fb -q -user SYSDBA -password lorhavend "$PASTA/BD/ZORV.FDB"
  fi
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.estado3"
fi

# What a load left, one row a line, the run's own date and time masked.
despejar() { # database -> stdout
  {
    echo 'SET LIST ON;'
    for consulta in \
      "QHBTBG10_CONTA_EMPREGADO_QUAV ORDER BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_EMPREGADO_BELVO" \
      "QHBTBG06_INFORMACAO_RESCISAO ORDER BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO" \
      "QHBTBG04_VINCULO_EMPREGATICIO ORDER BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO" \
      "QHBTBG05_ALTERACAO_CADASTRAL ORDER BY 1, 2, 3, 4, 5, 6" \
      "QHBTBG07_COMPLEMENTO_SALDO ORDER BY 1, 2, 3, 4, 5, 6, 7, 8" \
      "QHBTBG13_ARQUIVO ORDER BY NU_IDENTIFICADOR_ARQUIVO" \
      "QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2 ORDER BY NU_INCONSISTENCIA"; do
      printf "SELECT '%s' AS TABELA FROM RDB\$DATABASE;\nSELECT * FROM %s;\n" "${consulta%% *}" "$consulta"
    done
  } | isql-fb -q -user SYSDBA -password lorhavend "$1" |
    sed -E -e "s/$(date +%Y-%m-%d)( [0-9:.]+)?/<hoje>/g" -e '/^NU_INCONSISTENCIA /d' -e '/^$/d'
}

echo "carga antes: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| zorv-cli | estado dos vínculos | gravados | pendentes | parede (s) | CPU (s) | memória máx. (MB) |\n'
printf '|---|---|---|---|---|---|---|\n'
rotulos=(atual)
[ -n "${ANTES:-}" ] && rotulos=(antes atual)
for estado in ${ESTADOS:-0 1 2 3}; do
  for rotulo in "${rotulos[@]}"; do
    cli=$BUILD/zorv-cli
    [ "$rotulo" = antes ] && cli=$(cd "$ANTES" && pwd)/zorv-cli
    cp "$PASTA/BD/ZORV.FDB.estado$estado" "$PASTA/BD/ZORV.FDB"
    cp "$PASTA/SALDO.ZVF" "$PASTA/CARGA.ZVF"
    rm -rf "$PASTA/Arquivos/Recebidos"
    medir "$cli" --pasta "$PASTA" --sim carregar-saldo "$PASTA/CARGA.ZVF"
    read -r parede usu sis mem < "$PASTA/tempo"
    resultado=$PASTA/resultado/$rotulo/$estado
    mkdir -p "$resultado"
    sed -E "s/[0-9]{8}-[0-9]{6}-[0-9]{3}-/<hora>-/g" "$PASTA/saida.log" > "$resultado/saida.log"
    despejar "$PASTA/BD/ZORV.FDB" > "$resultado/tabelas.txt"
    gravados=$(sed -n 's/^Saldos gravados: \([0-9]*\);.*/\1/p' "$resultado/saida.log")
    pendentes=$(grep -c '^  movimento ' "$resultado/saida.log" || true)
    awk -v r="$rotulo" -v e="$estado" -v g="$gravados" -v q="$pendentes" -v p="$parede" -v u="$usu" -v s="$sis" -v m="$mem" \
      'BEGIN {printf "| %s | %s | %s | %s | %.2f | %.2f | %.1f |\n", r, e, g, q, p, u + s, m / 1024}'
  done
done
echo "carga depois: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "${ANTES:-}" ]; then
  diferentes=0
  for estado in ${ESTADOS:-0 1 2 3}; do
    for f in saida.log tabelas.txt; do
      if ! cmp -s "$PASTA/resultado/antes/$estado/$f" "$PASTA/resultado/atual/$estado/$f"; then
        echo "estado $estado: $f difere:"
        diff "$PASTA/resultado/antes/$estado/$f" "$PASTA/resultado/atual/$estado/$f" | head -20
        diferentes=1
      fi
    done
  done
  [ $diferentes = 0 ] && echo "resultados iguais aos de $ANTES nos estados ${ESTADOS:-0 1 2 3}"
  exit $diferentes
fi
