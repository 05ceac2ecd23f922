#!/usr/bin/env bash
# Installs what is missing, builds, then starts the program (run) or runs
# every test headless (test).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libqpdf-dev qt6-base-dev libqt6sql6-sqlite fonts-dejavu-core fonts-wine qt6-translations-l10n)
# The tests also cross-compile the archive's Windows adapter, read the
# catalogue PDF as a reader does, build and unpack the Debian package, open
# the HTML catalogue in Chromium (npm fetches playwright-core, which drives
# it; an npm already there will do), and run the team archive against a
# PostgreSQL server they start.
if [ "${1:-}" = test ]; then
    packages+=(g++-mingw-w64-x86-64 poppler-utils dpkg-dev file desktop-file-utils chromium)
    packages+=(postgresql libqt6sql6-psql)
    command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# IPCAT_CMAKE lets a test watch which targets a command builds.
cmake=${IPCAT_CMAKE:-cmake}
"$cmake" -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

case "${1:-}" in
run)
    # Only what the run needs: a newcomer should not wait for every test and
    # benchmark to compile before the first window shows.
    "$cmake" --build build --target ipcat ipcat-archive
    # A demo workspace on first use: the local archive with a sample product
    # as its current object, the exchange folder and sample pictures. Later
    # runs keep what is there.
    bin=build/bin
    # An archive.ini there chooses the team's server, set up on its own.
    if [ ! -e "$bin/archive.sqlite" ] && [ ! -e "$bin/archive.ini" ]; then
        "$bin/ipcat-archive" create
        "$bin/ipcat-archive" load data/demo/pump.json
        "$bin/ipcat-archive" select "НЦ-50.00.000"
    fi
    # A sample catalogue of the same pump (tree, parts lists, pictures with
    # call-outs), so "Каталог в PDF" has something to show at once; a
    # workspace that already has its own tree is left alone.
    if [ -d data/demo/workspace ] && [ ! -e "$bin/Tree.dat" ]; then
        cp -rn data/demo/workspace/. "$bin/"
    fi
    mkdir -p "$bin/SearchWork" "$bin/samples"
    cp -n data/demo/samples/*.jpg "$bin/samples/"
    exec "$bin/ipcat"
    ;;
test)
    "$cmake" --build build
    if [ ! -d tests/browser/node_modules ]; then
        (cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
