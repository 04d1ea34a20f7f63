#!/bin/sh
# Ends with status 0 when this machine's kernel runs 32-bit x86 programs (as
# the 32-bit Wine loader, wine32, needs), 1 when it does not. Whether it does
# depends on the kernel (its IA32 emulation), not on any package, so the probe
# is a program of its own: a minimal static i386 ELF, which asks the kernel to
# end it with status 42 (int 0x80, exit), written out byte for byte since a
# fresh machine has no compiler that makes 32-bit Linux programs. Where the
# kernel cannot run it, starting it fails with "Exec format error". It is
# written to the temporary folder, which must let programs run.
set -eu

folder=$(mktemp -d "${TMPDIR:-/tmp}/quorrel-i386-probe-XXXXXX")
trap 'rm -rf "$folder"' EXIT INT TERM
probe="$folder/probe"
# ELF header (52 bytes): 32-bit, little-endian, an executable for i386 whose
# entry is at 0x08048074; two program headers (32 bytes each): the whole file,
# loaded readable and executable at 0x08048000, and a stack that is not
# executable (PT_GNU_STACK); then the code: mov eax, 1; mov ebx, 42; int 0x80.
{
  printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0\2\0\3\0\1\0\0\0\164\200\4\10\64\0\0\0\0\0\0\0\0\0\0\0\64\0\40\0\2\0\0\0\0\0\0\0'
  printf '\1\0\0\0\0\0\0\0\0\200\4\10\0\200\4\10\200\0\0\0\200\0\0\0\5\0\0\0\0\20\0\0'
  printf '\121\345\164\144\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\6\0\0\0\20\0\0\0'
  printf '\270\1\0\0\0\273\52\0\0\0\315\200'
} >"$probe"
chmod +x "$probe"
status=0
"$probe" 2>/dev/null || status=$?
[ "$status" -eq 42 ]
