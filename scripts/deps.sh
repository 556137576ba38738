#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libglm-dev libbullet-dev librecast-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libcli11-dev  # stb: the Ogg decoder only
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libpng-dev libjpeg62-turbo-dev libepoxy-dev libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core espeak-ng
  xvfb xauth
  libnotify-bin  # notify-send: desktop delivery of local notifications (found at run time)
  xdg-utils  # xdg-open: opens the store page, more games and the privacy policy (found at run time)
)
# The fuzz harnesses (scripts/fuzz.sh): clang with its libFuzzer runtime.
packages+=(clang libclang-rt-14-dev)
# tools/level_gen, which writes the level templates (and its CTest).
packages+=(python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo_cmd=(sudo)
else
  echo "error: these packages are missing and I can neither run apt as root nor use sudo:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them (apt-get install ${missing[*]}) or rerun as root." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || echo "warning: apt-get update failed; trying the install with the current lists" >&2
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
