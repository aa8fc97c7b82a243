#!/usr/bin/env bash
# The program on a Firebird 3 server, as an office shares one register among
# several workstations. It starts a real Firebird 3 server (the binary of the
# Debian package firebird3.0-server) as the current user, on a private port
# of 127.0.0.1 and in a private folder, with no system service and nothing
# changed outside that folder; creates the database there through
# `zorv-cli criar-base`; runs a whole collection against it from two zorv-cli
# processes at once (one importing while the other lists and marks); checks
# the result; and removes everything on the way out.
#
#   scripts/testar-servidor.sh [ZORV-CLI]     (default: build/zorv-cli)
#
# The package is fetched with `apt-get download` and unpacked into the
# private folder when /usr/sbin/firebird is not installed: installing it
# would start the system service.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
CLI="$(realpath "${1:-$RAIZ/build/zorv-cli}")"
AMOSTRA="$RAIZ/db/amostra"
PLUGINS_FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$PLUGINS_FB" ] || PLUGINS_FB="$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$')")/.."

TRABALHO="$(mktemp -d "${TMPDIR:-/tmp}/zorv-servidor.XXXXXX")"
PID_SERVIDOR=""
encerrar() {
  if [ -n "$PID_SERVIDOR" ] && kill -0 "$PID_SERVIDOR" 2>/dev/null; then
    kill -TERM "$PID_SERVIDOR" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$PID_SERVIDOR" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$PID_SERVIDOR" 2>/dev/null || true
  fi
  rm -rf "$TRABALHO"
}
trap encerrar EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }
passo() { printf '\n== %s\n' "$*"; }

# ---------------------------------------------------------------- the server
SERVIDOR=/usr/sbin/firebird
if [ ! -x "$SERVIDOR" ]; then
  passo "Obtendo o pacote firebird3.0-server (apt-get download, sem instalar)"
  (cd "$TRABALHO" && apt-get download -qq firebird3.0-server > "$TRABALHO/apt.log" 2>&1) || { cat "$TRABALHO/apt.log" >&2; falha "apt-get download firebird3.0-server falhou"; }
  dpkg-deb -x "$TRABALHO"/firebird3.0-server_*.deb "$TRABALHO/pacote"
  SERVIDOR="$TRABALHO/pacote/usr/sbin/firebird"
fi

# A free port of 127.0.0.1.
PORTA=""
for _ in $(seq 50); do
  p=$((20000 + RANDOM % 30000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then PORTA=$p; break; fi
done
[ -n "$PORTA" ] || falha "nenhuma porta livre encontrada"

# The server's own root: its configuration, its security database and its
# lock folder; the engine, plugins and messages of the installed packages.
RAIZ_FB="$TRABALHO/firebird"
DADOS="$TRABALHO/dados"
mkdir -p "$RAIZ_FB/lock" "$RAIZ_FB/tmp" "$DADOS"
for item in plugins intl UDF lib firebird.msg plugins.conf; do
  [ -e "$PLUGINS_FB/$item" ] && ln -s "$(realpath "$PLUGINS_FB/$item")" "$RAIZ_FB/$item"
done
cat > "$RAIZ_FB/firebird.conf" <<CONF
RemoteServicePort = $PORTA
RemoteBindAddress = 127.0.0.1
DatabaseAccess = Restrict $DADOS
SecurityDatabase = $RAIZ_FB/security3.fdb
AuthServer = Srp
UserManager = Srp
ServerMode = Super
CONF
export_servidor() { env FIREBIRD="$RAIZ_FB" FIREBIRD_LOCK="$RAIZ_FB/lock" FIREBIRD_TMP="$RAIZ_FB/tmp" "$@"; }

passo "Criando a base de segurança do servidor (usuário SYSDBA)"
export_servidor isql-fb -q -user SYSDBA <<SQL
CREATE DATABASE '$RAIZ_FB/security3.fdb';
CREATE USER SYSDBA PASSWORD 'lorhavend';
COMMIT;
SQL

passo "Iniciando o servidor Firebird 3 em 127.0.0.1:$PORTA"
export_servidor "$SERVIDOR" > "$TRABALHO/servidor.log" 2>&1 &
PID_SERVIDOR=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORTA") 2>/dev/null && break
  kill -0 "$PID_SERVIDOR" 2>/dev/null || { cat "$TRABALHO/servidor.log" >&2; falha "o servidor não iniciou"; }
  sleep 0.2
done
(exec 3<>"/dev/tcp/127.0.0.1/$PORTA") 2>/dev/null || falha "o servidor não atende na porta $PORTA"

# ---------------------------------------------------------------- two workstations
BANCO="127.0.0.1/$PORTA:$DADOS/ZORV.FDB"
for estacao in estacao1 estacao2; do
  mkdir -p "$TRABALHO/$estacao"
  printf 'LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\nBANCO_DADOS=%s\r\nTEMPO_CONEXAO=10\r\n' "$BANCO" > "$TRABALHO/$estacao/KLEP.ini"
done
# Each workstation has its own lock folder, as on separate machines: the
# server alone coordinates them.
z1() { env FIREBIRD_LOCK="$TRABALHO/estacao1/lock" "$CLI" --pasta "$TRABALHO/estacao1" --db "$RAIZ/db" "$@"; }
z2() { env FIREBIRD_LOCK="$TRABALHO/estacao2/lock" "$CLI" --pasta "$TRABALHO/estacao2" --db "$RAIZ/db" "$@"; }

passo "criar-base pela estação 1: a base é criada no servidor"
z1 criar-base | tee "$TRABALHO/criar.txt"
grep -q "Base de dados criada: $BANCO" "$TRABALHO/criar.txt" || falha "criar-base não criou a base no servidor"
[ -f "$DADOS/ZORV.FDB" ] || falha "o arquivo da base não está na pasta do servidor"
[ ! -e "$TRABALHO/estacao1/BD/ZORV.FDB" ] || falha "criar-base criou uma base local"
z2 criar-base | grep -q "já existe" || falha "a segunda estação não viu a base existente"

passo "Índices e a primeira folha (estação 1)"
z1 importar-indices "$AMOSTRA/IND_ZORV.zip"
z1 --nao importar-folha "$AMOSTRA/ZORV.re"
z2 abrir-recolhimento 15/12/2025

passo "Ao mesmo tempo: a estação 1 importa outra folha, a estação 2 lista e marca"
z1 --nao importar-folha "$AMOSTRA/ZORV-serie2.re" > "$TRABALHO/importacao.txt" 2>&1 &
PID_IMPORTACAO=$!
rodadas=0
while kill -0 "$PID_IMPORTACAO" 2>/dev/null || [ "$rodadas" -eq 0 ]; do
  z2 empresas > /dev/null || falha "a listagem de empresas falhou durante a importação"
  z2 trabalhadores > /dev/null || falha "a listagem de trabalhadores falhou durante a importação"
  z2 marcar --empresa 11222333000181 > /dev/null || falha "a marcação falhou durante a importação"
  z2 marcar --empresa 11223333000104 > /dev/null || falha "a marcação falhou durante a importação"
  rodadas=$((rodadas + 1))
done
wait "$PID_IMPORTACAO" || { cat "$TRABALHO/importacao.txt" >&2; falha "a importação concorrente falhou"; }
echo "Rodadas de listagem e marcação durante a importação: $rodadas"

passo "Conferência do cadastro"
z2 trabalhadores | tail -n 1 | tee "$TRABALHO/contagem.txt"
grep -q "^208 vínculos" "$TRABALHO/contagem.txt" || falha "esperados 208 vínculos (8 + 200)"

passo "Fechamento (estação 2) e conferência do envelope (estação 1)"
z2 desmarcar --todos > /dev/null
z2 marcar --todos
z2 simular | tail -n 1
mkdir -p "$TRABALHO/envelope"
z2 fechar --saida "$TRABALHO/envelope"
z1 conferir-rescisorio "$TRABALHO/envelope/GuiaZORV.ZVF"
z1 arquivos

passo "Servidor que aceita a conexão e não responde: \"servidor não responde\""
SILENCIOSO_PORTA=$((PORTA + 1))
python3 - "$SILENCIOSO_PORTA" > /dev/null 2>&1 <<'PY' &
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8)
conexoes = []
while True:
    c, _ = s.accept(); conexoes.append(c)
PY
PID_SILENCIOSO=$!
sleep 0.5
mkdir -p "$TRABALHO/estacao3"
printf 'BANCO_DADOS=127.0.0.1/%s:/dados/ZORV.FDB\r\nTEMPO_CONEXAO=3\r\n' "$SILENCIOSO_PORTA" > "$TRABALHO/estacao3/KLEP.ini"
inicio=$(date +%s)
set +e
"$CLI" --pasta "$TRABALHO/estacao3" empresas > "$TRABALHO/silencioso.txt" 2>&1
saida=$?
set -e
kill "$PID_SILENCIOSO" 2>/dev/null || true
duracao=$(( $(date +%s) - inicio ))
cat "$TRABALHO/silencioso.txt"
[ "$saida" -eq 2 ] || falha "esperada a saída 2, obtida $saida"
grep -q "servidor não responde" "$TRABALHO/silencioso.txt" || falha "sem a mensagem \"servidor não responde\""
[ "$duracao" -lt 30 ] || falha "a espera durou $duracao s"

printf '\nServidor Firebird: tudo conferido.\n'
