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
