#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when missing.
# Quick when everything is present: it asks dpkg first and runs apt only for what is absent.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev zlib1g-dev
  libzint-dev libzbar-dev
  libxlsxwriter-dev libminizip-dev libshp-dev libfreexl-dev libxslt1-dev
  unixodbc unixodbc-dev libsqliteodbc
  libsane-dev libsane1 sane-utils
  libcrypt-dev
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
  libgtest-dev
  locales
  zbar-tools poppler-utils python3 python3-openpyxl python3-dbfread python3-xlwt xsltproc libxml2-utils unzip
  desktop-file-utils
  clang
  xvfb openbox libxcb1-dev x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
