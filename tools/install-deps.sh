#!/usr/bin/env bash
# Installs every system package the suite needs to build, run and test,
# in one apt-get call, and only what is missing. Safe to run repeatedly.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools libgl-dev
  libjansson-dev libpcre2-dev libssl-dev libcurl4-openssl-dev libqpdf-dev
  fonts-liberation2 fonts-dejavu-core fontconfig
  poppler-utils libxml2-utils python3 python3-fusepy openssl
  cups-daemon cups-client cups-filters printer-driver-cups-pdf libcups2-dev
  libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  locales
  xvfb xauth openbox xdotool x11-utils x11-apps qt6-qpa-plugins qt6-gtk-platformtheme libxcb1-dev
  dpkg-dev lintian desktop-file-utils appstream xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under the Polish locale; make sure it exists.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf8$'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  if ! grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'pl_PL.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
