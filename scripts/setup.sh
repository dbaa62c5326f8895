#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
set -euo pipefail
# The window system: Cairo and pixman (framebuffer, regions), FreeType,
# fontconfig and the DejaVu fonts (text), SDL2 (a real display), Xvfb (its
# tests without a screen); libFuzzer (the fuzz targets).
packages=(clang cmake ninja-build libgtest-dev pkg-config libcairo2-dev libpixman-1-dev
          libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra libsdl2-dev xvfb
          libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
fi
