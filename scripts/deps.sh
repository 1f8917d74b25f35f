#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtmultimedia5-dev libqt5multimedia5-plugins
  qtconnectivity5-dev libqt5serialport5-dev libquazip1-qt5-dev
  libopencv-core-dev libopencv-imgproc-dev libngspice0-dev ngspice liblua5.3-dev
  zlib1g-dev libbz2-dev libusb-1.0-0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libeigen3-dev libkissfft-dev
  bison flex ninja-build ccache xvfb xauth clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
