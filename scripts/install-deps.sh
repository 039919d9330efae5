#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when all of them are there; works as root or through sudo.
set -euo pipefail
case "${1-}" in
  "") ;;
  --help) sed -n '2,3s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "install-deps.sh: unknown option $1 (it takes none)" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev googletest
  libncursesw5-dev libxml2-dev libcairo2-dev zlib1g-dev fonts-dejavu-core
  libsqlite3-dev python3 python3-dbf tmux poppler-utils
  clang-format-14
  hunspell hunspell-pl hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/install-deps.log 2>&1 \
  || { tail -n 30 /tmp/install-deps.log >&2; exit 1; }
