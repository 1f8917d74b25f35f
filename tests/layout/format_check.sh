#!/usr/bin/env bash
# Checks that the tracked C++ files of src/, tests/, bench/ and fuzz/ match the
# repository's .clang-format under clang-format 14, and lists those that do not.
# Usage: format_check.sh <source root> <clang-format program>
set -uo pipefail
root=$1
program=${2:-}

if [ -z "$program" ] || ! command -v "$program" >/dev/null 2>&1; then
  echo "clang-format not found: install it with scripts/deps.sh (Debian package clang-format)" >&2
  exit 1
fi
version=$("$program" --version)
if ! grep -q 'version 14\.' <<<"$version"; then
  echo "the format is defined by clang-format 14; found: $version" >&2
  exit 1
fi

cd "$root" || exit 1
patterns=('src/*.h' 'src/*.hpp' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- "${patterns[@]}")
else
  mapfile -d '' files < <(find src tests bench fuzz -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "no C++ files found under $root" >&2
  exit 1
fi

report=$("$program" --dry-run --Werror "${files[@]}" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  differing=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
  if [ -z "$differing" ]; then
    echo "$report" >&2
  else
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$differing" >&2
  fi
  exit 1
fi
echo "${#files[@]} files match .clang-format"
