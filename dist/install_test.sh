#!/bin/sh
# Installs the built player twice, with `cmake --install` under the prefix
# /usr and with `make install PREFIX=... DESTDIR=...`, into scratch roots and
# checks what lands there: exactly the expected files, the data packages as
# built, the desktop entry and the AppStream file through their validators,
# the manual pages through man's own warnings, the bash completion loaded
# into bash, and the icons at their sizes.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected="bin/quorrel
bin/quorrel-tool
share/applications/org.quorrel.quorrel.desktop
share/bash-completion/completions/quorrel-tool
share/doc/quorrel/LICENSE
share/doc/quorrel/NOTICE
share/doc/quorrel/licences/GPL-2
share/icons/hicolor/16x16/apps/quorrel.png
share/icons/hicolor/24x24/apps/quorrel.png
share/icons/hicolor/256x256/apps/quorrel.png
share/icons/hicolor/32x32/apps/quorrel.png
share/icons/hicolor/48x48/apps/quorrel.png
share/man/man1/quorrel-tool.1
share/man/man6/quorrel.6
share/metainfo/org.quorrel.quorrel.metainfo.xml
share/quorrel/artwork.dat
share/quorrel/tunes.rar"

check_tree() {
    root=$1
    what=$2
    if [ ! -d "$root" ]; then
        fail "$what: nothing was installed under $root"
        return
    fi
    found=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    if [ "$found" != "$(printf '%s\n' "$expected" | LC_ALL=C sort)" ]; then
        fail "$what: the installed files differ from the expected layout:"
        printf '%s\n' "$expected" | LC_ALL=C sort >"$tmp/want"
        printf '%s\n' "$found" >"$tmp/got"
        diff "$tmp/want" "$tmp/got" >&2
    fi
    for p in quorrel quorrel-tool; do
        [ -x "$root/bin/$p" ] || fail "$what: bin/$p is not executable"
    done
    for f in artwork.dat tunes.rar; do
        cmp -s "$build/$f" "$root/share/quorrel/$f" || fail "$what: share/quorrel/$f differs from the build's"
    done
}

# cmake --install, prefix /usr, into a DESTDIR.
if ! DESTDIR="$tmp/a" cmake --install "$build" --prefix /usr >"$tmp/cmake-install.log" 2>&1; then
    cat "$tmp/cmake-install.log" >&2
    fail "cmake --install failed"
fi
check_tree "$tmp/a/usr" "cmake --install --prefix /usr"

# make install with PREFIX and DESTDIR.
if ! make -C "$src" install BUILD="$build" PREFIX=/opt/quorrel-test DESTDIR="$tmp/b" >"$tmp/make-install.log" 2>&1; then
    tail -n 30 "$tmp/make-install.log" >&2
    fail "make install failed"
fi
check_tree "$tmp/b/opt/quorrel-test" "make install PREFIX=/opt/quorrel-test DESTDIR=..."
[ "$(ls -A "$tmp/b")" = "opt" ] || fail "make install wrote outside PREFIX: $(ls -A "$tmp/b")"

root="$tmp/a/usr"
desktop="$root/share/applications/org.quorrel.quorrel.desktop"
if [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate says: $out"
    grep -qx 'Exec=quorrel' "$desktop" || fail "the desktop entry does not start quorrel"
    grep -qx 'Icon=quorrel' "$desktop" || fail "the desktop entry does not name the installed icon"
fi
metainfo="$root/share/metainfo/org.quorrel.quorrel.metainfo.xml"
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
fi

for page in man6/quorrel.6 man1/quorrel-tool.1; do
    [ -f "$root/share/man/$page" ] || continue
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
               "$root/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man reports on $page: $warnings"
    name=$(basename "$page" | sed 's/\.[0-9]$//')
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/$page" 2>/dev/null | grep -q "^NAME" ||
        fail "$page has no NAME section"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/$page" 2>/dev/null | grep -q "^ *$name - " ||
        fail "$page does not name $name"
done

# The completion, loaded into bash, completes the tool's commands.
completion="$root/share/bash-completion/completions/quorrel-tool"
if [ -f "$completion" ]; then
    offered=$(bash -c 'source "$1" && COMP_WORDS=(quorrel-tool ex) COMP_CWORD=1 && _quorrel_tool && echo "${COMPREPLY[*]}"' \
              check "$completion" 2>&1)
    [ "$offered" = extract ] || fail "the bash completion offers '$offered' for 'quorrel-tool ex'"
fi

for size in 16 24 32 48 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/quorrel.png"
    [ -f "$icon" ] || continue
    got=$(identify -format '%w %h %[channels]' "$icon" 2>&1)
    case "$got" in
        "$size $size srgba"*) ;;
        *) fail "icon ${size}x${size} is: $got" ;;
    esac
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the install layout, desktop entry, AppStream file, manual pages and icons are as expected"
