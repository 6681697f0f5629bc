#!/bin/sh
# Compiler launcher for objects that are only checked, never linked: runs the compile command it is
# given with -fsyntax-only (the front end's errors and warnings, and the dependency file, without
# code generation) and leaves an empty object where the command names one, so the build sees the
# check done until a source or header changes.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -n "$out" ] && : > "$out"
