#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the program need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential g++ clang libclang-rt-14-dev llvm lld cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev postgresql libcairo2-dev libpango1.0-dev libsdl2-dev libx11-dev libpng-dev libjpeg-dev sqlite3
  libxerces-c-dev libcrypto++-dev libhpdf-dev
  fonts-dejavu-core fonts-liberation2 fontconfig locales
  xvfb xauth openbox imagemagick poppler-utils cups-client zbar-tools xdg-utils
  libcurl4-openssl-dev libzip-dev openssl
  libhunspell-1.7-0 hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "setup: these packages are missing and this is not root: ${missing[*]}" >&2
    echo "setup: run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
