#!/usr/bin/env bash
# The program on a Firebird 3 server, as an office shares one register among
# several workstations. It starts a real Firebird 3 server (the binary of the
# Debian package firebird3.0-server) as the current user, on a private port
# of 127.0.0.1 and in a private folder, with no system service and nothing
# changed outside that folder; creates the database there through
# `zorv-cli criar-base` with the server's administrator login, which also
# makes the program's own login; then runs each scenario below against it
# as that login, from two workstations (two program folders); and removes
# everything on the way out.
#
#   scripts/testar-servidor.sh [ZORV-CLI]     (default: build/zorv-cli)
#
# The package is fetched with `apt-get download` (after `apt-get update` when
# the package lists lack it), in the version of the installed engine, and
# unpacked into the private folder when /usr/sbin/firebird is not installed:
# installing it would start the system service. ZORV_PACOTES names a folder
# that keeps the downloaded package between runs. Without the package the
# script says so and fails.
#
# Each scenario is one function named cenario_*, run in the order of
# CENARIOS at the end; a new one is a function and a name in that list.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
CLI="$(realpath "${1:-$RAIZ/build/zorv-cli}")"
AMOSTRA="$RAIZ/db/amostra"
PLUGINS_FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$PLUGINS_FB" ] || PLUGINS_FB="$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$')")/.."

TRABALHO="$(mktemp -d "${TMPDIR:-/tmp}/zorv-servidor.XXXXXX")"
PID_SERVIDOR=""
PIDS_AUXILIARES=()
encerrar() {
  for p in "${PIDS_AUXILIARES[@]}"; do kill "$p" 2>/dev/null || true; done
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

# ---------------------------------------------------------------- the server package
# The .deb of firebird3.0-server in the version of the installed engine
# (any version when that one is no longer published).
obter_pacote() {
  local pasta="${ZORV_PACOTES:-$TRABALHO/pacotes}" versao sudo=""
  mkdir -p "$pasta"
  versao="$(dpkg-query -W -f='${Version}' firebird3.0-server-core)"
  local deb
  deb="$(ls "$pasta"/firebird3.0-server_"${versao//:/%3a}"_*.deb 2>/dev/null | head -n 1 || true)"
  if [ -z "$deb" ]; then
    baixar() { (cd "$pasta" && apt-get download -qq "firebird3.0-server=$versao" || apt-get download -qq firebird3.0-server) >> "$TRABALHO/apt.log" 2>&1; }
    if ! baixar; then
      # The package lists may never have been read (a fresh system): read
      # them as scripts/dependencias.sh does, and try again.
      [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
      $sudo apt-get update -qq >> "$TRABALHO/apt.log" 2>&1 || true
      baixar || { cat "$TRABALHO/apt.log" >&2; falha "não foi possível obter o pacote firebird3.0-server com apt-get download (veja as mensagens acima)"; }
    fi
    deb="$(ls -t "$pasta"/firebird3.0-server_*.deb | head -n 1)"
  fi
  dpkg-deb -x "$deb" "$TRABALHO/pacote" || falha "o pacote $deb não pôde ser aberto"
  echo "$TRABALHO/pacote/usr/sbin/firebird"
}

# ---------------------------------------------------------------- the server
SENHA_ADMIN="adm-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
SERVIDOR=/usr/sbin/firebird
if [ ! -x "$SERVIDOR" ]; then
  passo "Obtendo o pacote firebird3.0-server (apt-get download, sem instalar)"
  SERVIDOR="$(obter_pacote)"
fi

# A free port of 127.0.0.1.
porta_livre() {
  local p
  for _ in $(seq 50); do
    p=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  falha "nenhuma porta livre encontrada"
}
PORTA="$(porta_livre)"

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

passo "Criando a base de segurança do servidor (administrador SYSDBA)"
export_servidor isql-fb -q -user SYSDBA <<SQL
CREATE DATABASE '$RAIZ_FB/security3.fdb';
CREATE USER SYSDBA PASSWORD '$SENHA_ADMIN';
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
done
# Workstation 1 logs every statement, so that the log is checked too.
printf 'LOGSQL=S\r\nGRAVA_ARQUIVO=N\r\nBANCO_DADOS=%s\r\nTEMPO_CONEXAO=10\r\n' "$BANCO" > "$TRABALHO/estacao1/KLEP.ini"
# Each workstation has its own lock folder, as on separate machines: the
# server alone coordinates them.
z1() { env FIREBIRD_LOCK="$TRABALHO/estacao1/lock" "$CLI" --pasta "$TRABALHO/estacao1" --db "$RAIZ/db" "$@"; }
z2() { env FIREBIRD_LOCK="$TRABALHO/estacao2/lock" "$CLI" --pasta "$TRABALHO/estacao2" --db "$RAIZ/db" "$@"; }
# isql-fb against the server, as the login given.
mkdir -p "$TRABALHO/isql-lock"
isql_servidor() { env FIREBIRD_LOCK="$TRABALHO/isql-lock" isql-fb -q -b "$@"; }
# The line of isql's answer that says why a statement was refused.
recusa() { grep -m1 -iE 'no permission|no privilege|no grant|not defined' <<< "$1" || head -n 1 <<< "$1"; }
# A setting of a workstation's KLEP.ini.
valor_ini() { sed -n "s/^$2=\(.*\)\r\$/\1/p" "$TRABALHO/$1/KLEP.ini" | head -n 1; }

# ---------------------------------------------------------------- scenarios

# criar-base with the administrator's login, read from the standard input
# and kept nowhere: the database, the program's login and role; workstation
# 1's KLEP.ini gets the program's login, workstation 2 the lines printed.
cenario_criar_base() {
  passo "criar-base pela estação 1, com o administrador do servidor"
  z1 criar-base --administrador SYSDBA <<< "$SENHA_ADMIN" | tee "$TRABALHO/criar.txt"
  grep -q "Base de dados criada: $BANCO" "$TRABALHO/criar.txt" || falha "criar-base não criou a base no servidor"
  [ -f "$DADOS/ZORV.FDB" ] || falha "o arquivo da base não está na pasta do servidor"
  [ ! -e "$TRABALHO/estacao1/BD/ZORV.FDB" ] || falha "criar-base criou uma base local"
  grep -q "^USUARIO_BD=ZORV$" "$TRABALHO/criar.txt" || falha "criar-base não disse o usuário do programa"
  [ "$(valor_ini estacao1 USUARIO_BD)" = ZORV ] || falha "o KLEP.ini da estação 1 não tem o usuário do programa"
  SENHA_PROGRAMA="$(valor_ini estacao1 SENHA_BD)"
  [ -n "$SENHA_PROGRAMA" ] || falha "o KLEP.ini da estação 1 não tem a senha do programa"
  grep -q "^SENHA_BD=$SENHA_PROGRAMA$" "$TRABALHO/criar.txt" || falha "a linha da senha não foi mostrada"
  [ "$(stat -c %a "$TRABALHO/estacao1/KLEP.ini")" = 600 ] || falha "o KLEP.ini com a senha não é só do dono"
  # The second workstation's KLEP.ini is made of the lines printed.
  { grep -E '^(BANCO_DADOS|USUARIO_BD|SENHA_BD)=' "$TRABALHO/criar.txt"; echo TEMPO_CONEXAO=10; } |
    sed 's/$/\r/' > "$TRABALHO/estacao2/KLEP.ini"
  chmod 600 "$TRABALHO/estacao2/KLEP.ini"
  z2 criar-base > "$TRABALHO/criar-estacao2.txt"
  grep -q "já existe" "$TRABALHO/criar-estacao2.txt" || falha "a segunda estação não viu a base existente"
  # Without the administrator, a workstation cannot make a database on the server.
  mkdir -p "$TRABALHO/estacao-sem-base"
  printf 'BANCO_DADOS=127.0.0.1/%s:%s/OUTRA-ZORV.FDB\r\n' "$PORTA" "$DADOS" > "$TRABALHO/estacao-sem-base/KLEP.ini"
  if "$CLI" --pasta "$TRABALHO/estacao-sem-base" criar-base > "$TRABALHO/sem-base.txt" 2>&1; then
    falha "criar-base sem o administrador criou uma base no servidor"
  fi
  grep -q -- "--administrador" "$TRABALHO/sem-base.txt" || { cat "$TRABALHO/sem-base.txt" >&2; falha "sem a indicação de --administrador"; }
}

# The month from two workstations at once, both as the program's login:
# workstation 1 imports a second payroll while workstation 2 lists and marks.
cenario_importacao_concorrente() {
  passo "Índices e a primeira folha (estação 1)"
  z1 importar-indices "$AMOSTRA/IND_ZORV.zip"
  z1 --nao importar-folha "$AMOSTRA/ZORV.re"
  z2 abrir-recolhimento 15/12/2025

  # The office's second payroll names the same declarant as the first: the
  # second sample series, with the first's declarant in its header.
  mkdir -p "$TRABALHO/folha2"
  sed '1s/2121222333000135DECLARANTE/2111222333000181DECLARANTE/' "$AMOSTRA/ZORV-serie2.re" > "$TRABALHO/folha2/ZORV.re"
  head -n 1 "$TRABALHO/folha2/ZORV.re" | grep -q '2111222333000181DECLARANTE' || falha "a segunda folha não ficou com o responsável da primeira"

  passo "Ao mesmo tempo: a estação 1 importa outra folha, a estação 2 lista e marca"
  z1 --nao importar-folha "$TRABALHO/folha2/ZORV.re" > "$TRABALHO/importacao.txt" 2>&1 &
  local pid=$! rodadas=0
  while kill -0 "$pid" 2>/dev/null || [ "$rodadas" -eq 0 ]; do
    z2 empresas > /dev/null || falha "a listagem de empresas falhou durante a importação"
    z2 trabalhadores > /dev/null || falha "a listagem de trabalhadores falhou durante a importação"
    z2 marcar --empresa 11222333000181 > /dev/null || falha "a marcação falhou durante a importação"
    z2 marcar --empresa 11223333000104 > /dev/null || falha "a marcação falhou durante a importação"
    rodadas=$((rodadas + 1))
  done
  wait "$pid" || { cat "$TRABALHO/importacao.txt" >&2; falha "a importação concorrente falhou"; }
  echo "Rodadas de listagem e marcação durante a importação: $rodadas"

  passo "Conferência do cadastro"
  z2 trabalhadores | tail -n 1 | tee "$TRABALHO/contagem.txt"
  grep -q "^208 vínculos" "$TRABALHO/contagem.txt" || falha "esperados 208 vínculos (8 + 200)"
}

# Two programs changing the same bonds' state at once never wait on each
# other without end: each command ends within the lock's wait
# (ESPERA_VINCULOS) either done or with "Outro programa está alterando estes
# vínculos; tente de novo" (or "... estes dados ...", when the engine finds
# the conflict on the rows themselves) and nothing changed. Two closings at once make
# one file; a closing while the other workstation unmarks and marks a
# company leaves the register whole. The register is restored afterwards.
cenario_vinculos_concorrentes() {
  local estacao
  for estacao in estacao1 estacao2; do
    printf 'ESPERA_VINCULOS=5\r\n' >> "$TRABALHO/$estacao/KLEP.ini"
  done
  z1 backup "$TRABALHO/antes-concorrencia.zip" 2> /dev/null
  # Runs a command with a limit well above the lock's wait: a hang fails.
  limitado() { timeout 180 "$@"; }
  # A command that ended in a conflict said so; any other failure fails but
  # the job's own finding given (a key, or "1": any exit status 1).
  conferir() { # FILE STATUS [ACCEPTED]
    local arquivo="$1" saida="$2" outro="${3:-}"
    [ "$saida" -ne 124 ] || { cat "$arquivo" >&2; falha "um comando esperou sem fim: $arquivo"; }
    [ "$saida" -eq 0 ] && return 0
    # The bonds' lock, or a conflict the engine found on the rows themselves.
    grep -qE "Outro programa está alterando estes (vínculos|dados)" "$arquivo" && return 0
    [ "$outro" = 1 ] && [ "$saida" -eq 1 ] && return 0
    [ -n "$outro" ] && grep -q "$outro" "$arquivo" && return 0
    cat "$arquivo" >&2
    falha "falha que não é o conflito de vínculos ($saida): $arquivo"
  }

  passo "Dois fechamentos ao mesmo tempo (estações 1 e 2)"
  z2 marcar --todos > /dev/null
  mkdir -p "$TRABALHO/concorrente1" "$TRABALHO/concorrente2"
  set +e
  limitado env FIREBIRD_LOCK="$TRABALHO/estacao1/lock" "$CLI" --pasta "$TRABALHO/estacao1" --db "$RAIZ/db" \
    fechar --saida "$TRABALHO/concorrente1" > "$TRABALHO/fechar1.txt" 2>&1 &
  local p1=$!
  limitado env FIREBIRD_LOCK="$TRABALHO/estacao2/lock" "$CLI" --pasta "$TRABALHO/estacao2" --db "$RAIZ/db" \
    fechar --saida "$TRABALHO/concorrente2" > "$TRABALHO/fechar2.txt" 2>&1 &
  local p2=$!
  wait "$p1"; local s1=$?
  wait "$p2"; local s2=$?
  set -e
  echo "fechamento 1: saída $s1; fechamento 2: saída $s2"
  # The one that comes second finds no bond left to close (FE0108) or bonds
  # leaving the movement as it checks them (FE0368): refused, nothing written.
  conferir "$TRABALHO/fechar1.txt" "$s1" 'FE0108\|FE0368'
  conferir "$TRABALHO/fechar2.txt" "$s2" 'FE0108\|FE0368'
  if [ "$s1" -eq 0 ] && [ "$s2" -eq 0 ]; then falha "os dois fechamentos gravaram um arquivo"; fi
  local envelopes
  envelopes="$(find "$TRABALHO/concorrente1" "$TRABALHO/concorrente2" -name '*.ZVF' | wc -l)"
  [ "$envelopes" -le 1 ] || falha "dois envelopes para os mesmos vínculos"
  [ "$(z1 --json arquivos | { grep -o '"tipo": 3' || true; } | wc -l)" -eq "$envelopes" ] || { z1 arquivos >&2; falha "o registro não confere com os envelopes"; }

  passo "Fechamento (estação 1) enquanto a estação 2 desmarca e marca uma empresa"
  z2 --sim restaurar "$TRABALHO/antes-concorrencia.zip" > /dev/null
  z2 marcar --todos > /dev/null
  mkdir -p "$TRABALHO/concorrente3"
  set +e
  limitado env FIREBIRD_LOCK="$TRABALHO/estacao1/lock" "$CLI" --pasta "$TRABALHO/estacao1" --db "$RAIZ/db" \
    fechar --saida "$TRABALHO/concorrente3" > "$TRABALHO/fechar3.txt" 2>&1 &
  local pf=$! rodadas=0 s
  while kill -0 "$pf" 2>/dev/null || [ "$rodadas" -eq 0 ]; do
    for acao in desmarcar marcar; do
      limitado env FIREBIRD_LOCK="$TRABALHO/estacao2/lock" "$CLI" --pasta "$TRABALHO/estacao2" --db "$RAIZ/db" \
        "$acao" --empresa 11222333000181 > "$TRABALHO/marcacao.txt" 2>&1
      s=$?
      # Once the closing is done, its bonds are no longer to be marked.
      conferir "$TRABALHO/marcacao.txt" "$s" 1
    done
    rodadas=$((rodadas + 1))
  done
  wait "$pf"; s=$?
  set -e
  echo "fechamento: saída $s; rodadas de desmarcação e marcação: $rodadas"
  # A bond taken out of the movement by the other workstation while the
  # closing checks it fails the closing's participation check (FE0368):
  # refused, nothing written.
  conferir "$TRABALHO/fechar3.txt" "$s" FE0368
  if [ "$s" -eq 0 ]; then
    z1 conferir-rescisorio "$TRABALHO/concorrente3/GuiaZORV.ZVF" > /dev/null || falha "o envelope do fechamento não confere"
  else
    [ -z "$(find "$TRABALHO/concorrente3" -name '*.ZVF')" ] || falha "um fechamento recusado deixou um envelope"
    # The register was restored to before any closing: no termination file in it.
    [ "$(z1 --json arquivos | { grep -o '"tipo": 3' || true; } | wc -l)" -eq 0 ] \
      || { z1 arquivos >&2; falha "um fechamento recusado ficou no registro"; }
  fi
  z2 trabalhadores | tail -n 1 | grep -q "^208 vínculos" || falha "o cadastro não ficou com os 208 vínculos"

  passo "O cadastro de antes, para os cenários seguintes"
  z2 --sim restaurar "$TRABALHO/antes-concorrencia.zip" > /dev/null
}

# The closing on workstation 2, the envelope checked on workstation 1, and a
# backup and its restore through the program's login.
cenario_fechamento() {
  passo "Fechamento (estação 2) e conferência do envelope (estação 1)"
  z2 desmarcar --todos > /dev/null
  z2 marcar --todos
  z2 simular | tail -n 1
  mkdir -p "$TRABALHO/envelope"
  z2 fechar --saida "$TRABALHO/envelope"
  z1 conferir-rescisorio "$TRABALHO/envelope/GuiaZORV.ZVF"
  z1 arquivos

  passo "Backup e restauração pelo usuário do programa"
  z1 backup "$TRABALHO/backup.zip" 2> "$TRABALHO/backup-aviso.txt"
  grep -q "senha padrão" "$TRABALHO/backup-aviso.txt" || falha "o backup com a senha padrão não avisou"
  z2 --sim restaurar "$TRABALHO/backup.zip"
  z2 trabalhadores | tail -n 1 | grep -q "^208 vínculos" || falha "a restauração não trouxe os 208 vínculos"
}

# The program's login reads and writes its own tables only: another database
# of the same server is closed to it, and it cannot alter its own database's
# tables, users or rights.
cenario_usuario_isolado() {
  passo "O usuário do programa não lê nem altera outra base do servidor"
  isql_servidor -user SYSDBA -password "$SENHA_ADMIN" <<SQL
CREATE DATABASE '127.0.0.1/$PORTA:$DADOS/OUTRA.FDB' USER 'SYSDBA' PASSWORD '$SENHA_ADMIN' DEFAULT CHARACTER SET UTF8;
CREATE TABLE SEGREDO (ID INTEGER, TEXTO VARCHAR(40));
INSERT INTO SEGREDO VALUES (1, 'folha de outro cliente');
COMMIT;
SQL
  local tentativa saida
  while IFS= read -r tentativa; do
    saida="$(isql_servidor -user ZORV -password "$SENHA_PROGRAMA" -role ZORV_PROGRAMA \
      "127.0.0.1/$PORTA:$DADOS/OUTRA.FDB" <<< "$tentativa" 2>&1 || true)"
    echo "$tentativa  ->  $(recusa "$saida")"
    grep -qiE 'no permission|There is no privilege' <<< "$saida" || falha "o usuário do programa não foi recusado em outra base: $tentativa"
  done <<'SQL'
SELECT * FROM SEGREDO;
INSERT INTO SEGREDO VALUES (2, 'x');
UPDATE SEGREDO SET TEXTO = 'x';
DELETE FROM SEGREDO;
CREATE TABLE INVASAO (ID INTEGER);
DROP TABLE SEGREDO;
SQL
  saida="$(isql_servidor -user SYSDBA -password "$SENHA_ADMIN" "127.0.0.1/$PORTA:$DADOS/OUTRA.FDB" \
    <<< "SELECT COUNT(*) FROM SEGREDO WHERE TEXTO = 'folha de outro cliente';")"
  grep -qE '^ +1 *$' <<< "$saida" || falha "a outra base foi alterada"
  # zorv-cli pointed at the other database with the program's login.
  mkdir -p "$TRABALHO/estacao-outra"
  printf 'BANCO_DADOS=127.0.0.1/%s:%s/OUTRA.FDB\r\nUSUARIO_BD=ZORV\r\nSENHA_BD=%s\r\n' "$PORTA" "$DADOS" "$SENHA_PROGRAMA" > "$TRABALHO/estacao-outra/KLEP.ini"
  if "$CLI" --pasta "$TRABALHO/estacao-outra" empresas > /dev/null 2>&1; then
    falha "zorv-cli leu outra base com o usuário do programa"
  fi

  passo "O usuário do programa não altera a estrutura, os usuários nem os direitos da sua base"
  while IFS= read -r tentativa; do
    saida="$(isql_servidor -user ZORV -password "$SENHA_PROGRAMA" -role ZORV_PROGRAMA "$BANCO" <<< "$tentativa" 2>&1 || true)"
    echo "$tentativa  ->  $(recusa "$saida")"
    grep -qiE 'no permission|no privilege|no grant' <<< "$saida" || falha "o usuário do programa pôde: $tentativa"
  done <<'SQL'
DROP TABLE QHBTBG02_EMPRESA;
CREATE TABLE INVASAO (ID INTEGER);
ALTER TABLE QHBTBG02_EMPRESA ADD INVASAO INTEGER;
CREATE USER INVASOR PASSWORD 'invasor1';
GRANT SELECT ON QHBTBG02_EMPRESA TO PUBLIC;
GRANT ZORV_PROGRAMA TO USER SYSDBA;
ALTER SEQUENCE GEN_QHBTBG18_ARQUIVO_ID RESTART WITH 1;
SQL
}

# criar-base again with the administrator: the program's login gets a new
# password (the old one stops working); a login of the server that is not
# this database's program login is refused, and keeps its password.
cenario_nova_senha_do_programa() {
  passo "criar-base de novo, com o administrador: nova senha para o usuário do programa"
  local antiga="$SENHA_PROGRAMA"
  z1 criar-base --administrador SYSDBA --senha-administrador "$SENHA_ADMIN" > "$TRABALHO/criar2.txt"
  grep -q "já existe" "$TRABALHO/criar2.txt" || falha "criar-base não viu a base existente"
  SENHA_PROGRAMA="$(valor_ini estacao1 SENHA_BD)"
  [ -n "$SENHA_PROGRAMA" ] && [ "$SENHA_PROGRAMA" != "$antiga" ] || falha "a senha do programa não mudou"
  z1 empresas > /dev/null || falha "a estação 1 não entrou com a nova senha"
  if z2 empresas > /dev/null 2>&1; then falha "a senha antiga ainda entra"; fi
  sed -i "s/^SENHA_BD=.*/SENHA_BD=$SENHA_PROGRAMA\r/" "$TRABALHO/estacao2/KLEP.ini"
  z2 empresas > /dev/null || falha "a estação 2 não entrou com a nova senha"

  isql_servidor -user SYSDBA -password "$SENHA_ADMIN" "$BANCO" <<< "CREATE USER ALHEIO PASSWORD 'alheio-1';" ||
    falha "o administrador não criou o usuário ALHEIO"
  if z1 criar-base --administrador SYSDBA --senha-administrador "$SENHA_ADMIN" --usuario-programa ALHEIO \
    > "$TRABALHO/criar3.txt" 2>&1; then
    falha "criar-base tomou um usuário que não é o do programa"
  fi
  grep -q -- "--usuario-programa" "$TRABALHO/criar3.txt" || { cat "$TRABALHO/criar3.txt" >&2; falha "sem a razão da recusa"; }
  [ "$(valor_ini estacao1 SENHA_BD)" = "$SENHA_PROGRAMA" ] || falha "a recusa mudou o KLEP.ini"
  isql_servidor -user ALHEIO -password alheio-1 "$BANCO" <<< "SELECT 1 FROM RDB\$DATABASE;" > /dev/null ||
    falha "a senha do usuário ALHEIO mudou"
}

# No file the workstations wrote holds a password, their KLEP.ini aside:
# neither the administrator's nor the program's (workstation 1 logged every
# statement).
cenario_senhas_fora_dos_arquivos() {
  passo "Nenhuma senha nos arquivos das estações (fora o KLEP.ini)"
  [ -s "$TRABALHO/estacao1/KLEPBD.log" ] || falha "a estação 1 não gravou o log SQL"
  local achados
  achados="$(grep -rlF -e "$SENHA_ADMIN" -e "$SENHA_PROGRAMA" "$TRABALHO"/estacao1 "$TRABALHO"/estacao2 \
    "$TRABALHO"/envelope "$TRABALHO"/backup.zip 2>/dev/null | grep -v '/KLEP\.ini$' || true)"
  [ -z "$achados" ] || falha "senha encontrada em: $achados"
  ! grep -qF "$SENHA_ADMIN" "$TRABALHO/estacao1/KLEP.ini" "$TRABALHO/estacao2/KLEP.ini" || falha "a senha do administrador ficou no KLEP.ini"
  ! grep -qF "$SENHA_ADMIN" "$TRABALHO"/criar*.txt || falha "criar-base mostrou a senha do administrador"
}

# A server that accepts the connection and never answers is given up at the
# time limit, with "servidor não responde".
cenario_servidor_silencioso() {
  passo "Servidor que aceita a conexão e não responde: \"servidor não responde\""
  local porta duracao inicio saida
  porta="$(porta_livre)"
  perl -MIO::Socket::INET -e '
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $ARGV[0], Listen => 8, ReuseAddr => 1) or die;
    my @conexoes; while (my $c = $s->accept) { push @conexoes, $c }' "$porta" > /dev/null 2>&1 &
  PIDS_AUXILIARES+=($!)
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null && break; sleep 0.1; done
  mkdir -p "$TRABALHO/estacao3"
  printf 'BANCO_DADOS=127.0.0.1/%s:/dados/ZORV.FDB\r\nTEMPO_CONEXAO=3\r\n' "$porta" > "$TRABALHO/estacao3/KLEP.ini"
  inicio=$(date +%s)
  set +e
  "$CLI" --pasta "$TRABALHO/estacao3" empresas > "$TRABALHO/silencioso.txt" 2>&1
  saida=$?
  set -e
  duracao=$(( $(date +%s) - inicio ))
  cat "$TRABALHO/silencioso.txt"
  [ "$saida" -eq 2 ] || falha "esperada a saída 2, obtida $saida"
  grep -q "servidor não responde" "$TRABALHO/silencioso.txt" || falha "sem a mensagem \"servidor não responde\""
  [ "$duracao" -lt 30 ] || falha "a espera durou $duracao s"
}

CENARIOS=(
  cenario_criar_base
  cenario_importacao_concorrente
  cenario_vinculos_concorrentes
  cenario_fechamento
  cenario_usuario_isolado
  cenario_nova_senha_do_programa
  cenario_senhas_fora_dos_arquivos
  cenario_servidor_silencioso
)
for cenario in "${CENARIOS[@]}"; do
  "$cenario"
done

printf '\nServidor Firebird: tudo conferido.\n'
