#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the sample run need,
# skipping the update and the install when everything is already there.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config zlib1g-dev qtbase5-dev qtbase5-dev-tools qttools5-dev
  qttools5-dev-tools libqt5svg5-dev libqt5webkit5-dev libjpeg-turbo-progs xvfb xauth
  fonts-wqy-microhei fonts-noto-cjk qttranslations5-l10n poppler-utils imagemagick x11-utils
  libzint-dev libxlsxwriter-dev zbar-tools unzip tzdata)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
