# Shared start of the command-line benches: the build folder, the register's
# size and the work folder (kept when PASTA_BENCH names it, else a temporary
# one removed at the end). Sourced, not run.
#   usage in a bench: source "$(dirname "$0")/pasta_bench.sh" "$@"
BUILD=$(cd "${1:-build}" && pwd)
N=${2:-100000}
EMPRESAS=${3:-1000}
FONTE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ -n "${PASTA_BENCH:-}" ]; then
  PASTA=$PASTA_BENCH
  mkdir -p "$PASTA"
else
  PASTA=$(mktemp -d)
  trap 'rm -rf "$PASTA"' EXIT
fi
export FIREBIRD_LOCK="$BUILD/fblock" QT_QPA_PLATFORM=offscreen
CLI="$BUILD/zorv-cli --pasta $PASTA"

# The register of N generated bonds imported into a copy of the database with
# the sample index package, the collection opened for 15/12/2025 and every
# bond marked, kept as BD/ZORV.FDB.marcado (made once per work folder). As an
# office's register is: a quarter of the workers carry balance complements
# (records 43 to 45, COMPLEMENTO_A_CADA=4), terminations of every kind.
registro_marcado() {
  [ -f "$PASTA/BD/ZORV.FDB.marcado" ] && return 0
  mkdir -p "$PASTA/BD"
  : > "$PASTA/KLEP.ini"
  cp "$BUILD/modelo_indices/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB"
  chmod u+w "$PASTA/BD/ZORV.FDB"
  "$BUILD/bench/folha_gerar" "$N" "$PASTA/ZORV.re" "$EMPRESAS" "${COMPLEMENTO_A_CADA:-4}" 3 tipos 0 3
  $CLI --nao importar-folha "$PASTA/ZORV.re" > /dev/null 2>&1
  $CLI abrir-recolhimento 15/12/2025 > /dev/null
  $CLI marcar --todos > /dev/null
  cp "$PASTA/BD/ZORV.FDB" "$PASTA/BD/ZORV.FDB.marcado"
}

