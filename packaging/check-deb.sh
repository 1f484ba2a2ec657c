#!/usr/bin/env bash
# Checks the Debian package: lintian reports no error, and dpkg installs it into a throw-away
# root (its maintainer scripts run there too) with the files where they belong, and purges it.
#   packaging/check-deb.sh build/kestro_3.0.1_amd64.deb
set -euo pipefail
deb="$1"
lintian --fail-on error "$deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: > "$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null)
"${dpkg[@]}" -i "$deb" >/dev/null 2>&1 || { echo "dpkg could not install $deb"; exit 1; }
for file in opt/Kestro/Uninstall opt/Kestro/AutoUpgrader opt/Kestro/libDialnet.so opt/Kestro/KestroNode_CA.crt \
            opt/Kestro/UninstallMainWnd.xml usr/share/applications/kestro.desktop \
            usr/share/polkit-1/actions/org.kestro.client.policy; do
  [[ -e "$root/$file" ]] || { echo "missing after install: /$file"; exit 1; }
done
grep -q '^Exec=pkexec /opt/Kestro/Kestro$' "$root/usr/share/applications/kestro.desktop"
grep -q 'org.freedesktop.policykit.exec.allow_gui">true' "$root/usr/share/polkit-1/actions/org.kestro.client.policy"
[[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' kestro)" == "install ok installed" ]]
"${dpkg[@]}" --purge kestro >/dev/null 2>&1 || { echo "dpkg could not purge kestro"; exit 1; }
[[ ! -e "$root/opt/Kestro" ]] || { echo "left after purge: /opt/Kestro"; exit 1; }
echo "kestro package: lintian clean, installs and purges in a throw-away root"
