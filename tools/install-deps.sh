#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are not installed yet.
#   tools/install-deps.sh --windows  also those of tools/packages-windows.txt (the MinGW-w64
#                                    cross compiler and Wine, whose 32-bit part needs the i386
#                                    architecture) and the zh_CN.UTF-8 locale, under which
#                                    Wine's ANSI code page is 936
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
lists=("$here/packages.txt")
if [[ "${1:-}" == "--windows" ]]; then
  lists+=("$here/packages-windows.txt")
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
fi
missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done < <(cat "${lists[@]}")
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [[ "${1:-}" == "--windows" ]] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "generating the zh_CN.UTF-8 locale"
  $sudo localedef -i zh_CN -c -f UTF-8 zh_CN.UTF-8
fi
