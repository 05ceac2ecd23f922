#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build,
# looked into with dpkg-deb, unpacked into a temporary root and run from
# there, headless. The installed tree must be left exactly as unpacked.
#   package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'kill "${program:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/ipcat_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }

info=$(dpkg-deb -I "$deb")
grep -q "^ Package: ipcat$" <<<"$info" || fail "package name: $info"
grep -q "^ Version: $version$" <<<"$info" || fail "version: $info"
# Taken from the libraries the programs link, and what they load at run time.
for dependency in libqt6widgets6 libqt6sql6 libqpdf qt6-qpa-plugins libqt6sql6-sqlite; do
    grep -q "^ Depends:.*$dependency" <<<"$info" || fail "no dependency $dependency: $info"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/ipcat ./usr/bin/ipcat-catalog ./usr/bin/ipcat-archive \
    ./usr/share/ipcat/None.jpg ./usr/share/ipcat/demo/workspace/Tree.dat \
    ./usr/share/applications/ipcat.desktop \
    ./usr/share/icons/hicolor/scalable/apps/ipcat.svg \
    ./usr/share/icons/hicolor/48x48/apps/ipcat.png \
    ./usr/share/icons/hicolor/256x256/apps/ipcat.png \
    ./usr/share/man/man1/ipcat.1 ./usr/share/man/man1/ipcat-catalog.1 \
    ./usr/share/man/man1/ipcat-archive.1; do
    grep -qx "$path" <<<"$contents" || fail "not in the package: $path"
done

root="$work/root"
dpkg -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/ipcat.desktop" || fail "desktop entry"
fi
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)
bin="$root/usr/bin"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for command in ipcat ipcat-catalog ipcat-archive; do
    [ "$("$bin/$command" --version)" = "$command $version" ] || fail "$command --version"
done

# The tools on the demo product.
workspace="$work/pump"
cp -r "$root/usr/share/ipcat/demo/workspace" "$workspace"
"$bin/ipcat-catalog" pdf "$workspace" 2>"$work/pdf.log" || { cat "$work/pdf.log"; fail "pdf"; }
head -c 5 "$workspace/Gen/Каталог.pdf" | grep -q "%PDF-" || fail "no catalogue written"
code=0
"$bin/ipcat-catalog" check "$workspace" >"$work/check.log" || code=$?
[ "$code" -le 1 ] || fail "check exit $code"
{ "$bin/ipcat-archive" --workspace "$workspace" create &&
    "$bin/ipcat-archive" --workspace "$workspace" load "$root/usr/share/ipcat/demo/pump.json" &&
    "$bin/ipcat-archive" --workspace "$workspace" select "НЦ-50.00.000"; } >"$work/archive.log" 2>&1 ||
    { cat "$work/archive.log"; fail "ipcat-archive on the demo"; }
[ -f "$workspace/archive.sqlite" ] || fail "the archive is not in the workspace given"
# Without a workspace the installed tool keeps its archive in the user's folder.
"$bin/ipcat-archive" create >>"$work/archive.log" 2>&1 || { cat "$work/archive.log"; fail "create"; }
[ -f "$HOME/.local/share/ipcat/archive.sqlite" ] || fail "the archive is not in the user's folder"

# The program on a workspace of its own, then with none: it must run and
# work in the folder given, then in the user's folder, never in its own.
start() {
    "$bin/ipcat" "$@" >"$work/program.log" 2>&1 &
    program=$!
    sleep 3
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log"; fail "ipcat $* did not keep running"; }
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
}
mkdir "$work/product"
start "$work/product"
[ -d "$work/product/SP" ] || fail "the program did not work in the folder given"
start
[ -d "$HOME/.local/share/ipcat/SP" ] || fail "the program did not work in the user's folder"

after=$(snapshot)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after"); fail "the installed tree changed"; }
echo "package ipcat_${version}_amd64.deb: contents, dependencies and installed programs are right"
