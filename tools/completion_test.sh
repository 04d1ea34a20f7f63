#!/bin/bash
# The bash completion of quorrel-tool: what it offers at each place of a
# command line, in a scratch folder holding an archive, a text file and a
# folder.
#   completion_test.sh COMPLETION_SCRIPT
set -u
script=$1
source "$script" || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
touch a.rar B.RAR notes.txt
mkdir sub

failures=0
# expect LINE WORDS...: completing at the end of LINE offers exactly WORDS.
expect() {
    local line=$1
    shift
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorrel_tool
    local got want
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    want=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
    [[ $# -eq 0 ]] && want=" "
    [[ ${#COMPREPLY[@]} -eq 0 ]] && got=" "
    if [[ $got != "$want" ]]; then
        echo "FAIL: '$line' offers [$got], not [$want]" >&2
        failures=$((failures + 1))
    fi
}

expect "quorrel-tool " pack list extract test decode text help --help --version
expect "quorrel-tool ex" extract
expect "quorrel-tool --v" --version
expect "quorrel-tool help " pack list extract test decode text help
expect "quorrel-tool help pack " 
expect "quorrel-tool pack out.rar --method " store fast normal best
expect "quorrel-tool pack out.rar --method b" best
expect "quorrel-tool pack out.rar --audio " auto on off
expect "quorrel-tool pack out.rar --base " sub
expect "quorrel-tool pack out.rar --mtime " 
expect "quorrel-tool pack --s" --solid
expect "quorrel-tool extract a.rar --f" --force
expect "quorrel-tool test -" --password-file --quiet --help
expect "quorrel-tool list " a.rar B.RAR sub
expect "quorrel-tool test --password-file notes.txt " a.rar B.RAR sub
expect "quorrel-tool extract -o sub " a.rar B.RAR sub
expect "quorrel-tool extract a.rar " 
expect "quorrel-tool pack out.rar " a.rar B.RAR notes.txt sub
expect "quorrel-tool pack out.rar --method best n" notes.txt
expect "quorrel-tool pack out.rar -- -" 
expect "quorrel-tool decode " a.rar B.RAR notes.txt sub
expect "quorrel-tool frobnicate " 

if [[ $failures -ne 0 ]]; then
    echo "$failures completion(s) wrong" >&2
    exit 1
fi
echo "the completion offers the commands, options, values, archives and files expected"
