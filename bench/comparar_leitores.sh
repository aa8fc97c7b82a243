#!/usr/bin/env bash
# What every reader of the files from outside does with every file the tests
# and the fuzz corpora hold, through zorv-cli, recorded once and compared
# later: per file, the inconsistency rows (code, line, record type, content
# and context), the rows of the register's tables after the run, the registry
# marking, the files left in place and in Arquivos/Recebidos, the exit status
# and the output of the command. Not a test; run by hand around a change of
# the readers.
#
#   bench/comparar_leitores.sh BUILD gravar DIR     # records DIR/resultados
#   bench/comparar_leitores.sh BUILD comparar DIR   # runs DIR's cases again, lists what differs
#
# BUILD holds zorv-cli, modelo/BD/ZORV.FDB and modelo_indices/BD/ZORV.FDB (a
# build folder, or a copy of those three). "gravar" also collects the cases:
# the fixtures and the fuzz corpora, and every file the readers' test
# fixtures write (their test binaries run with ZORV_CASOS_LEITORES, taken from
# TESTES, by default BUILD/tests), each with a copy of the database it met.
# "comparar" runs the same cases, kept in DIR, through BUILD's zorv-cli and
# writes DIR/comparacao/ (one diff per file that differs) and a summary.
set -euo pipefail
[ $# -eq 3 ] || { echo "uso: $0 BUILD gravar|comparar DIR" >&2; exit 2; }
BUILD=$(cd "$1" && pwd)
MODO=$2
DIR=$3
FONTE=$(cd "$(dirname "$0")/.." && pwd)
TESTES=${TESTES:-$BUILD/tests}
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$BUILD/fblock} QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -p "$FIREBIRD_LOCK" "$DIR"
DIR=$(cd "$DIR" && pwd)
CLI=$BUILD/zorv-cli

case "$MODO" in
gravar) SAIDA=$DIR/resultados ;;
comparar) SAIDA=$DIR/novos; [ -d "$DIR/casos" ] || { echo "sem casos em $DIR (rode gravar antes)" >&2; exit 2; } ;;
*) echo "modo desconhecido: $MODO" >&2; exit 2 ;;
esac
rm -rf "$SAIDA"
mkdir -p "$SAIDA"

# ---- the cases: DIR/casos/<reader>/<case>/<file> [+ BD/ZORV.FDB]
caso_fixo() { # reader file
  local d=$DIR/casos/$1/fixo-$(basename "$2")
  mkdir -p "$d/BD"
  cp "$2" "$d/"
}
if [ "$MODO" = gravar ] && [ -n "${REUSAR_CASOS:-}" ] && [ -d "$DIR/casos" ]; then
  echo "casos de $DIR/casos reaproveitados"
elif [ "$MODO" = gravar ]; then
  rm -rf "$DIR/casos"
  mkdir -p "$DIR/casos"
  caso_fixo folha "$FONTE/tests/fixtures/folha/ZORV.re"
  for f in "$FONTE"/tests/fuzz/corpus/*.re; do caso_fixo folha "$f"; done
  for f in "$FONTE"/tests/fuzz/corpus/*.zv; do caso_fixo ocorrencia "$f"; done
  for f in "$FONTE"/tests/fuzz/corpus_retorno/*; do caso_fixo retorno "$f"; done
  for f in "$FONTE"/tests/fuzz/corpus_saldo/*.zvf; do caso_fixo saldo "$f"; done
  caso_fixo indices "$FONTE/db/amostra/IND_ZORV.zip"
  # The files the readers' tests write, with the database each one met.
  for t in teste_arquivos teste_solicitacao; do
    ZORV_CASOS_LEITORES=$DIR/casos FIREBIRD_LOCK=$TESTES/../fblock "$TESTES/$t" > "$DIR/$t.log" 2>&1 ||
      echo "aviso: $t terminou com falhas (veja $DIR/$t.log)" >&2
  done
  # The fixed files meet a register with the sample indices and the payroll
  # fixture imported.
  base=$(mktemp -d)
  mkdir -p "$base/BD"
  : > "$base/KLEP.ini"
  cp "$BUILD/modelo_indices/BD/ZORV.FDB" "$base/BD/ZORV.FDB"
  "$CLI" --pasta "$base" --sim importar-folha "$FONTE/tests/fixtures/folha/ZORV.re" > /dev/null
  cp "$base/BD/ZORV.FDB" "$DIR/base_folha.FDB"
  rm -rf "$base"
fi

# ---- one run: a fresh program folder, the command, the register dumped
# (one isql session per run: every table of the register, and the index
# tables for the index package, each row on one line, the rows sorted but
# for the inconsistency rows, which keep the order they were recorded in).
COLUNAS_VARIAVEIS='NU_INCONSISTENCIA'
TABELAS=$(isql-fb -q -user SYSDBA -password lorhavend "$BUILD/modelo/BD/ZORV.FDB" <<'SQL' | tr -d ' ' | grep -E '^QHBTB'
SET HEADING OFF;
SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1;
SQL
)
despejar() { # database reader -> stdout
  local banco=$1 leitor=$2
  {
    echo 'SET LIST ON;'
    for t in $TABELAS; do
      case "$t" in
      QHBTBG*) ;;
      QHBTBT1[5-8]_*) [ "$leitor" = indices ] || continue ;;
      *) continue ;;
      esac
      ordem=1
      [ "$t" = QHBTBG18_INCONSISTENCIA_ARQUIVO ] && ordem=NU_INCONSISTENCIA
      printf "SELECT '%s' AS TABELA_DESPEJADA FROM RDB\$DATABASE;\nSELECT * FROM %s ORDER BY %s;\n" "$t" "$t" "$ordem"
    done
  } | isql-fb -q -user SYSDBA -password lorhavend "$banco" |
    python3 -c '
import sys, re
variaveis, hoje = set(sys.argv[1].split(",")), sys.argv[2]
tabela, linhas, atual, saida = None, [], [], []
def fechar():
    global linhas
    if tabela is None: return
    if tabela != "QHBTBG18_INCONSISTENCIA_ARQUIVO": linhas.sort()
    saida.extend(tabela + ": " + l for l in linhas)
    linhas = []
for l in sys.stdin.read().split("\n") + [""]:
    if not l.strip():
        if atual: linhas.append(" | ".join(atual)); atual = []
        continue
    m = re.match(r"(\S+)\s+(.*)$", l)
    col, val = (m.group(1), m.group(2).rstrip()) if m else (l.strip(), "")
    if col == "TABELA_DESPEJADA":
        if atual: linhas.append(" | ".join(atual)); atual = []
        fechar(); tabela = val; continue
    if col in variaveis: continue
    # The run'"'"'s own date and time (the registry mark, the load time) vary.
    val = re.sub(hoje + r"( [0-9:.]+)?", "<hoje>", val)
    atual.append(col + "=" + val)
fechar()
print("\n".join(saida))
' "$COLUNAS_VARIAVEIS" "$(date +%Y-%m-%d)"
}

comando() { # reader -> the zorv-cli order
  case "$1" in
  folha) echo importar-folha ;;
  retorno) echo carregar-retorno ;;
  saldo) echo carregar-saldo ;;
  ocorrencia) echo carregar-ocorrencias ;;
  indices) echo importar-indices ;;
  esac
}

n=0
for caso in "$DIR"/casos/*/*/; do
  caso=${caso%/}
  leitor=$(basename "$(dirname "$caso")")
  nome=$leitor/$(basename "$caso")
  arquivo=$(find "$caso" -maxdepth 1 -type f | head -n1)
  [ -n "$arquivo" ] || continue
  p=$(mktemp -d)
  mkdir -p "$p/BD" "$p/entrada"
  : > "$p/KLEP.ini"
  if [ -f "$caso/BD/ZORV.FDB" ]; then cp "$caso/BD/ZORV.FDB" "$p/BD/ZORV.FDB"
  elif [ "$leitor" = indices ]; then cp "$BUILD/modelo/BD/ZORV.FDB" "$p/BD/ZORV.FDB"
  else cp "$DIR/base_folha.FDB" "$p/BD/ZORV.FDB"; fi
  chmod 600 "$p/BD/ZORV.FDB"
  entrada=$p/entrada/$(basename "$arquivo")
  cp "$arquivo" "$entrada"
  r=$SAIDA/$nome
  mkdir -p "$(dirname "$r")"
  set +e
  timeout 300 "$CLI" --pasta "$p" "$(comando "$leitor")" "$entrada" > "$p/out" 2> "$p/err" < /dev/null
  status=$?
  set -e
  {
    echo "status: $status"
    echo "entrada restante: $([ -e "$entrada" ] && echo sim || echo nao)"
    echo "recebidos: $(find "$p/Arquivos/Recebidos" -type f 2> /dev/null | wc -l)"
    despejar "$p/BD/ZORV.FDB" "$leitor"
  } > "$r.registro"
  # The command's own words, apart: the paths of the run's folder masked.
  sed -e "s#$p#<pasta>#g" "$p/out" > "$r.saida"
  sed -e "s#$p#<pasta>#g" "$p/err" >> "$r.saida"
  rm -rf "$p"
  n=$((n + 1))
done
echo "$n arquivos executados"

if [ "$MODO" = comparar ]; then
  rm -rf "$DIR/comparacao"
  mkdir -p "$DIR/comparacao"
  difere=0; saida=0
  for a in $(cd "$DIR/resultados" && find . -name '*.registro' | sort); do
    if ! diff -u "$DIR/resultados/$a" "$SAIDA/$a" > "$DIR/comparacao/$(echo "${a#./}" | tr / _).diff"; then
      difere=$((difere + 1)); echo "difere: ${a#./}"
    else
      rm -f "$DIR/comparacao/$(echo "${a#./}" | tr / _).diff"
    fi
    s=${a%.registro}.saida
    # The name given to the copy in Arquivos/Recebidos carries the time of the run.
    mascarar() { sed -E 's#(Recebidos/)[0-9]{8}-[0-9]{6}-[0-9]{3}-#\1<hora>-#g' "$1"; }
    if ! diff -u <(mascarar "$DIR/resultados/$s") <(mascarar "$SAIDA/$s") > "$DIR/comparacao/$(echo "${s#./}" | tr / _).diff"; then
      saida=$((saida + 1))
    else
      rm -f "$DIR/comparacao/$(echo "${s#./}" | tr / _).diff"
    fi
  done
  echo "comparados: $n; registro diferente: $difere; só a saída do comando diferente ou também: $saida (diffs em $DIR/comparacao)"
fi
