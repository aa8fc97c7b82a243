#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested.
# Idempotent and quiet when everything is already present.
set -euo pipefail

PACOTES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
  libzint-dev libzip-dev zlib1g-dev libssl-dev libzbar-dev poppler-utils
  googletest libgtest-dev libbenchmark-dev p7zip-full
)

faltando=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltando+=("$p")
  fi
done
[ ${#faltando[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Instalando pacotes: ${faltando[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltando[@]}" >/dev/null
