#!/usr/bin/env bash
# Regenerates the embedded typefaces in resources/fonts/ from their open-licence
# publishers' packages: JetBrains Mono from Debian, Sora and Archivo from the
# npm registry (Fontsource builds of the Google Fonts releases). Every face is
# cut to the Latin set, gets one consistent name table, and is written as
# TrueType. Needs root for apt-get; everything else happens in a temp dir.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
out="$repo/resources/fonts"
sora_version=5.3.0
archivo_version=5.3.0

if ! /usr/bin/python3 -c 'import fontTools, brotli' 2>/dev/null || [ ! -d /usr/share/fonts/truetype/jetbrains-mono ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-fonttools python3-brotli fonts-jetbrains-mono
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent "@fontsource/sora@$sora_version" "@fontsource/archivo@$archivo_version" \
  "@fontsource-variable/archivo@$archivo_version" >/dev/null
for tgz in *.tgz; do
  mkdir -p "${tgz%.tgz}"
  tar xzf "$tgz" -C "${tgz%.tgz}"
done
sora="$work/fontsource-sora-$sora_version/package"
archivo="$work/fontsource-archivo-$archivo_version/package"
archivo_var="$work/fontsource-variable-archivo-$archivo_version/package"
mono=/usr/share/fonts/truetype/jetbrains-mono

mkdir -p "$out"
/usr/bin/python3 - "$out" "$sora" "$archivo" "$archivo_var" "$mono" <<'PY'
import sys
from fontTools.ttLib import TTFont
from fontTools.subset import Subsetter, Options
from fontTools.varLib import instancer

out, sora, archivo, archivo_var, mono = sys.argv[1:]

# Basic Latin, Latin-1 and the punctuation and symbols a plug-in UI shows
# (the same set as Google Fonts' "latin" subset).
LATIN = ([*range(0x20, 0x7F), *range(0xA0, 0x100), 0x131, 0x152, 0x153, 0x2BB, 0x2BC, 0x2C6, 0x2DA,
          0x2DC, *range(0x2000, 0x2070), 0x2074, 0x20AC, 0x2122, 0x2191, 0x2193, 0x2212, 0x2215, 0xFEFF, 0xFFFD])

def make(source, target, family, style, weight, italic=False, location=None):
    font = TTFont(source, recalcTimestamp=False)
    font.flavor = None
    if location:
        font = instancer.instantiateVariableFont(font, location)
    options = Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.hinting = False
    subsetter = Subsetter(options)
    subsetter.populate(unicodes=LATIN)
    subsetter.subset(font)

    # One name table for every face, whatever the packages called them.
    ribbi = style in ("Regular", "Italic")
    legacy_family = family if ribbi else f"{family} {style.replace(' Italic', '')}"
    legacy_style = style if ribbi else ("Italic" if italic else "Regular")
    name = font["name"]
    for nid in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
        name.removeNames(nameID=nid)
    postscript = f"{family.replace(' ', '')}-{style.replace(' ', '')}"
    name.setName(legacy_family, 1, 3, 1, 0x409)
    name.setName(legacy_style, 2, 3, 1, 0x409)
    name.setName(postscript, 3, 3, 1, 0x409)
    name.setName(f"{family} {style}", 4, 3, 1, 0x409)
    name.setName(postscript, 6, 3, 1, 0x409)
    name.setName(family, 16, 3, 1, 0x409)
    name.setName(style, 17, 3, 1, 0x409)
    name.names = [n for n in name.names if n.platformID == 3]

    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.fsSelection &= ~0b1100001  # italic, bold, regular
    os2.fsSelection |= 1 if italic else (0b1000000 if style == "Regular" else 0)
    font["head"].macStyle = 0b10 if italic else 0
    font["post"].italicAngle = font["post"].italicAngle if italic else 0
    font.save(f"{out}/{target}")
    print(f"{target}: {family} {style}")

files = f"{sora}/files"
for weight, style in ((300, "Light"), (400, "Regular"), (500, "Medium"), (600, "SemiBold")):
    make(f"{files}/sora-latin-{weight}-normal.woff2", f"Sora-{style}.ttf", "Sora", style, weight)

files = f"{archivo}/files"
make(f"{files}/archivo-latin-400-normal.woff2", "Archivo-Regular.ttf", "Archivo", "Regular", 400)
make(f"{files}/archivo-latin-500-normal.woff2", "Archivo-Medium.ttf", "Archivo", "Medium", 500)
make(f"{files}/archivo-latin-400-italic.woff2", "Archivo-Italic.ttf", "Archivo", "Italic", 400, italic=True)
# The expanded cut is the variable font's widest width at SemiBold weight.
make(f"{archivo_var}/files/archivo-latin-wdth-normal.woff2", "ArchivoExpanded-SemiBold.ttf",
     "Archivo Expanded", "SemiBold", 600, location={"wdth": 125, "wght": 600})

for style in ("Regular", "Medium"):
    source = TTFont(f"{mono}/JetBrainsMono-{style}.ttf")
    make(f"{mono}/JetBrainsMono-{style}.ttf", f"JetBrainsMono-{style}.ttf", "JetBrains Mono", style,
         source["OS/2"].usWeightClass)
PY

cp "$sora/LICENSE" "$out/OFL-Sora.txt"
cp "$archivo/LICENSE" "$out/OFL-Archivo.txt"
# The font files declare SIL OFL 1.1 (name record 13) while Debian's copyright
# file still names the older Apache licence; ship the OFL text the fonts
# declare, under the copyright line they carry.
/usr/bin/python3 - "$out/OFL-JetBrainsMono.txt" "$sora/LICENSE" "$mono/JetBrainsMono-Regular.ttf" <<'PY'
import sys
from fontTools.ttLib import TTFont
target, ofl, font = sys.argv[1:]
copyright = TTFont(font)["name"].getDebugName(0)
body = open(ofl, encoding="utf-8").read().split("\n", 1)[1]
open(target, "w", encoding="utf-8").write(copyright + "\n" + body)
PY
ls -l "$out"
