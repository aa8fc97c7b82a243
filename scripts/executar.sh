#!/usr/bin/env bash
# Installs what is missing, builds and opens the program. Its folder (KLEP.ini,
# BD/ZORV.FDB, Arquivos/) is ~/ZORV unless ZORV_PASTA names another; the
# database is created there on the first run. Without a display, it runs the
# demonstration of scripts/demonstracao.sh through zorv-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_TESTS=OFF >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem tela gráfica (DISPLAY e WAYLAND_DISPLAY vazios): demonstração pelo zorv-cli em ${ZORV_DEMO:-$HOME/ZORV-demonstracao}."
  cmake --build build --target zorv zorv-cli
  exec scripts/demonstracao.sh build/zorv-cli
fi
cmake --build build --target zorv zorv-cli
PASTA="${ZORV_PASTA:-$HOME/ZORV}"
mkdir -p "$PASTA"
[ -f "$PASTA/KLEP.ini" ] || printf 'LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n' > "$PASTA/KLEP.ini"
exec build/zorv --pasta "$PASTA" "$@"
