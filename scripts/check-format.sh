#!/bin/sh
# Checks that the lines of C++ changed since the layout was last set down
# (the last commit that changed .clang-format), or since BASE when given,
# follow .clang-format.  Prints what would change and exits 1 when anything
# would; lines nobody changed since are never held to it, so a change of the
# layout reformats nothing.  To fix: git clang-format BASE.
#
#   sh scripts/check-format.sh [BASE]
set -e
cd "$(dirname "$0")/.."
base=${1:-$(git log -1 --format=%H -- .clang-format 2>/dev/null)}
if [ -z "$base" ] || ! git cat-file -e "$base^{commit}" 2>/dev/null; then
    echo "check-format: no history to compare with (a shallow checkout?): nothing checked" >&2
    exit 0
fi
for tool in git-clang-format-14 git-clang-format; do
    if command -v "$tool" >/dev/null 2>&1; then
        format=$tool
        break
    fi
done
if [ -z "$format" ]; then
    echo "check-format: git-clang-format is not installed (Debian package clang-format)" >&2
    exit 1
fi
binary=$(command -v clang-format-14 || command -v clang-format)
out=$("$format" --binary "$binary" --diff --extensions c,cc,cpp,h "$base" -- src tools tests bench fuzz 2>&1) || true
case "$out" in
"" | *"no modified files to format"* | *"did not modify any files"*)
    echo "check-format: the C++ lines changed since $(git rev-parse --short "$base") follow .clang-format"
    exit 0
    ;;
esac
printf '%s\n' "$out"
echo "check-format: the lines above do not follow .clang-format (fix them with: git clang-format $base)" >&2
exit 1
