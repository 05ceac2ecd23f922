#!/usr/bin/env bash
# The run command builds only what it starts: a newcomer's first run must not
# compile every test and benchmark. A stand-in cmake records each build and
# makes stand-in programs, so the real script runs end to end in a second.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/ipcat.sh"
mkdir -p "$work/data/demo/samples"
echo '{}' > "$work/data/demo/pump.json"
echo jpeg > "$work/data/demo/samples/a.jpg"
cat > "$work/fake-cmake" <<'FAKE'
#!/usr/bin/env bash
echo "cmake $*" >> "$(dirname "$0")/log"
if [ "$1" = --build ]; then
    mkdir -p build/bin
    for tool in ipcat ipcat-archive; do
        printf '#!/bin/sh\necho "%s $*" >> "%s/log"\n' "$tool" "$(dirname "$0")" > "build/bin/$tool"
        chmod +x "build/bin/$tool"
    done
fi
FAKE
chmod +x "$work/fake-cmake"
IPCAT_CMAKE="$work/fake-cmake" bash "$work/ipcat.sh" run > "$work/out" 2>&1 || {
    cat "$work/out"; echo "the run command failed"; exit 1; }

builds=$(grep -- '--build' "$work/log" || true)
expected="cmake --build build --target ipcat ipcat-archive"
if [ "$builds" != "$expected" ]; then
    echo "the run command built: ${builds:-nothing}"
    echo "expected only: $expected"
    exit 1
fi
grep -qx "ipcat " "$work/log" || { echo "the program was not started"; cat "$work/log"; exit 1; }
[ -e "$work/build/bin/samples/a.jpg" ] || { echo "no sample pictures in the demo workspace"; exit 1; }
echo "1 passed, 0 failed"
