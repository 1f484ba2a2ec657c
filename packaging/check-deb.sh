#!/usr/bin/env bash
# Checks the Debian package: lintian reports no error, and dpkg installs it into a throw-away
# root (its maintainer scripts run there too, in that root's places) with the files where
# they belong and the node CA trusted, and purges it: the state goes, and so do the routes
# that carry the engine's mark, while every other route stays. dpkg runs in a network
# namespace of the check's own, so no route of the host's is touched (as root; otherwise
# the routes are not checked, and the check says so).
#   packaging/check-deb.sh build/kestro_3.0.1_amd64.deb
set -euo pipefail
deb="$1"
lintian --fail-on error "$deb"
# The HTTP library is loaded at run time, out of dpkg-shlibdeps' sight: it must be declared.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libcurl4 \| libcurl4t64(,|$)' ||
  { echo "the package does not depend on the HTTP library (libcurl4): $(dpkg-deb -f "$deb" Depends)"; exit 1; }

root="$(mktemp -d)"
space="kestro-deb-$$"
trap 'rm -rf "$root"; ip netns delete "$space" >/dev/null 2>&1 || true' EXIT
in_space=()
if ip netns add "$space" >/dev/null 2>&1; then
  in_space=(ip netns exec "$space")
  ip -n "$space" link add veth-deb type veth peer name veth-deb-peer
  ip -n "$space" addr add 198.18.0.2/24 dev veth-deb
  ip -n "$space" link set veth-deb up
  ip -n "$space" link set veth-deb-peer up
else
  echo "no network namespace can be made here (not root?): the routes purge removes are not checked"
fi
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: > "$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null)
"${in_space[@]}" "${dpkg[@]}" -i "$deb" >/dev/null 2>&1 || { echo "dpkg could not install $deb"; exit 1; }
for file in opt/Kestro/Uninstall opt/Kestro/AutoUpgrader opt/Kestro/libDialnet.so opt/Kestro/KestroNode_CA.crt \
            opt/Kestro/UninstallMainWnd.xml usr/share/applications/kestro.desktop \
            usr/share/polkit-1/actions/org.kestro.client.policy; do
  [[ -e "$root/$file" ]] || { echo "missing after install: /$file"; exit 1; }
done
grep -q '^Exec=pkexec /opt/Kestro/Kestro$' "$root/usr/share/applications/kestro.desktop"
grep -q 'org.freedesktop.policykit.exec.allow_gui">true' "$root/usr/share/polkit-1/actions/org.kestro.client.policy"
[[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' kestro)" == "install ok installed" ]]
[[ -n "$(find "$root/var/lib/kestro" -name '*.crt' 2>/dev/null)" ]] || { echo "the node CA is not trusted after install"; exit 1; }

# What an acceleration leaves: a route of the engine's (its mark, 75) and the record of it,
# beside a route of someone else's.
mkdir -p "$root/run/kestro/routes"
echo "1 c6123200 ffffff00 c6120001 2" > "$root/run/kestro/routes/1-1.routes"
if [[ ${#in_space[@]} -gt 0 ]]; then
  ip -n "$space" route add 198.18.50.0/24 via 198.18.0.1 proto 75
  ip -n "$space" route add 198.18.51.0/24 via 198.18.0.1
fi
"${in_space[@]}" "${dpkg[@]}" --purge kestro >/dev/null 2>&1 || { echo "dpkg could not purge kestro"; exit 1; }
for left in opt/Kestro var/lib/kestro run/kestro; do
  [[ ! -e "$root/$left" ]] || { echo "left after purge: /$left"; exit 1; }
done
if [[ ${#in_space[@]} -gt 0 ]]; then
  [[ -z "$(ip -n "$space" route show proto 75)" ]] || { echo "a route of ours is left after purge"; exit 1; }
  [[ -n "$(ip -n "$space" route show 198.18.51.0/24)" ]] || { echo "purge removed a route that is not ours"; exit 1; }
fi
echo "kestro package: lintian clean, installs and purges in a throw-away root"
