#!/usr/bin/env bash
# Prints the machine-readable copyright file (Debian's format) from the one
# list of parts and licences, packaging/copyright.in, with the SIL Open Font
# License's text taken from the copy beside the fonts.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ofl="$(sed -n '/^SIL OPEN FONT LICENSE/,$p' "$root/resources/fonts/OFL-Sora.txt" |
  sed -e 's/[[:space:]]*$//' -e 's/^$/./' -e 's/^/ /')"
while IFS= read -r line; do
  if [ "$line" = "@OFL_TEXT@" ]; then
    printf '%s\n' "$ofl"
  else
    printf '%s\n' "$line"
  fi
done < "$root/packaging/copyright.in"
