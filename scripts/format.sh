#!/usr/bin/env bash
# The code's format, with the clang-format the repository's .clang-format is pinned to.
#   bash scripts/format.sh check   lists the files out of format; fails when there is one
#   bash scripts/format.sh fix     formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."

pinned=14
formatter=""
for candidate in "clang-format-$pinned" clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q "version $pinned\."; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format.sh: clang-format $pinned is needed (apt-get install clang-format-$pinned)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files '*.h' '*.cpp')

case "${1:-}" in
  check)
    out=()
    for file in "${files[@]}"; do
      "$formatter" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || out+=("$file")
    done
    if [ ${#out[@]} -gt 0 ]; then
      printf 'out of format: %s\n' "${out[@]}"
      echo "fix with: bash scripts/format.sh fix"
      exit 1
    fi
    echo "format: ${#files[@]} files in format"
    ;;
  fix)
    "$formatter" --style=file -i "${files[@]}"
    ;;
  *)
    echo "usage: bash scripts/format.sh check|fix" >&2
    exit 2
    ;;
esac
