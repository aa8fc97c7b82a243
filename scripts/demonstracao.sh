#!/usr/bin/env bash
# The program's main job from start to end through zorv-cli, for a machine
# without a display: in a demonstration folder ($ZORV_DEMO, default
# ~/ZORV-demonstracao, recreated on every run) it creates the database,
# imports the sample index package and the sample payroll file, opens the
# collection, marks every bond, shows the simulation, closes to a
# transmission envelope and checks the envelope against the layout.
#
#   scripts/demonstracao.sh [ZORV-CLI]     (default: build/zorv-cli)
#
# ZORV_DEMO_BASE may name a ready database that already holds the sample
# index package; it is copied instead of creating one and importing the package.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
CLI="${1:-$RAIZ/build/zorv-cli}"
DEMO="${ZORV_DEMO:-$HOME/ZORV-demonstracao}"
AMOSTRA="$RAIZ/db/amostra"
DATA_PAGAMENTO="15/12/2025"
MARCA=".zorv-demonstracao"

# The folder is replaced on every run, so it must be one this script made:
# a user's real program folder is never touched.
if [ -e "$DEMO" ] && [ ! -e "$DEMO/$MARCA" ] && [ -n "$(ls -A "$DEMO" 2>/dev/null)" ]; then
  echo "A pasta $DEMO já existe e não é uma pasta de demonstração; escolha outra em ZORV_DEMO." >&2
  exit 2
fi
rm -rf "$DEMO"
mkdir -p "$DEMO"
touch "$DEMO/$MARCA"
printf 'LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n' > "$DEMO/KLEP.ini"

z() { "$CLI" --pasta "$DEMO" --db "$RAIZ/db" "$@"; }
passo() { printf '\n== %s\n' "$*"; }

if [ -n "${ZORV_DEMO_BASE:-}" ]; then
  # A database already holding the sample index package (the build's
  # modelo_indices): the tests skip the two slowest steps with it.
  passo "Copiando a base de dados pronta $ZORV_DEMO_BASE"
  mkdir -p "$DEMO/BD"
  cp "$ZORV_DEMO_BASE" "$DEMO/BD/ZORV.FDB"
else
  passo "Criando a base de dados"
  z criar-base
  passo "Importando o pacote de índices de amostra"
  z importar-indices "$AMOSTRA/IND_ZORV.zip"
fi
passo "Importando a folha de pagamento de amostra"
z --nao importar-folha "$AMOSTRA/ZORV.re"
passo "Empresas e trabalhadores"
z empresas
z trabalhadores
passo "Abrindo o recolhimento para $DATA_PAGAMENTO"
z abrir-recolhimento "$DATA_PAGAMENTO"
passo "Marcando todos os vínculos"
z marcar --todos
passo "Simulação"
z simular
passo "Fechando o recolhimento"
mkdir -p "$DEMO/Envelope"
z fechar --saida "$DEMO/Envelope"
ENVELOPE="$(find "$DEMO/Envelope" -maxdepth 1 -type f -name '*.ZVF' | head -n 1)"
if [ -z "$ENVELOPE" ]; then
  echo "O fechamento não gerou o envelope." >&2
  exit 1
fi
passo "Conferindo o envelope com o leiaute"
z conferir-rescisorio "$ENVELOPE"

cat <<FIM

Demonstração concluída.
  Envelope de transmissão: $ENVELOPE
  Pasta da demonstração:   $DEMO
Para abrir o programa de mesa sobre esta pasta, numa máquina com tela:
  $RAIZ/build/zorv --pasta "$DEMO"
ou, sem tela, pela plataforma vnc do Qt (e um cliente VNC na porta 5900):
  QT_QPA_PLATFORM=vnc $RAIZ/build/zorv --pasta "$DEMO"
FIM
