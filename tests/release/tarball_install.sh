#!/usr/bin/env bash
# The tarball as a user of another distribution gets it: made from this build
# tree's Debian package by scripts/make-tarball.sh, unpacked, installed by its
# install.sh into a scratch home folder, used from there (lilv finds the LV2,
# JUCE's VST3 hosting loads and runs the VST3, the tools and their manual
# pages work), installed again over itself, then removed with --uninstall,
# which must take exactly what it installed and nothing of the user's.
#   tarball_install.sh SOURCE_DIR BUILD_DIR VERSION VST3_HOST_TESTS
set -uo pipefail

source_dir="$1" build_dir="$2" version="$3" vst3_host_tests="$4"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

deb="$("$source_dir/scripts/make-deb.sh" "$build_dir" "$work/out")" || { echo "FAILED: make-deb.sh"; exit 1; }
tarball="$("$source_dir/scripts/make-tarball.sh" "$deb" "$work/out")" || { echo "FAILED: make-tarball.sh"; exit 1; }
name="spoolwane-$version-linux-x86_64"
[ "$(basename "$tarball")" = "$name.tar.gz" ] || fail "tarball is named $(basename "$tarball")"
ls -A "$work/out" | grep -q '^\.tar-stage' && fail "make-tarball.sh left its staging folder"
mkdir -p "$work/unpacked"
check "the tarball unpacks into one folder" tar -C "$work/unpacked" -xzf "$tarball"
unpacked="$work/unpacked/$name"
for path in install.sh LICENSE CHANGELOG.md COPYRIGHT; do
  [ -e "$unpacked/$path" ] || fail "$path is not in the tarball"
done

# A home folder of its own, holding a plug-in and a tool of somebody else's,
# which neither installing nor removing may touch.
home="$work/home"
mkdir -p "$home/.vst3/Other.vst3" "$home/.lv2/Other.lv2" "$home/.local/bin"
echo other > "$home/.vst3/Other.vst3/keep"
echo other > "$home/.lv2/Other.lv2/keep"
echo other > "$home/.local/bin/other-tool"
users_files="$(cd "$home" && find . -type f | sort)"
as_user() { env HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" "$@"; }

check "install.sh installs for the user" as_user "$unpacked/install.sh"
for path in ".vst3/$product.vst3/Contents/x86_64-linux/$product.so" ".lv2/$product.lv2/manifest.ttl" \
  .local/bin/corvale-umberine .local/bin/spoolwane-render .local/bin/spoolwane-snapshot \
  .local/share/man/man1/spoolwane-render.1 .local/share/man/man1/spoolwane-snapshot.1; do
  [ -e "$home/$path" ] || fail "~/$path is not installed"
done
check_plugins "$home/.lv2" "$home/.vst3" "~/.lv2" "~/.vst3" "$vst3_host_tests"
for tool in spoolwane-render spoolwane-snapshot; do
  check "~/.local/bin/$tool --version says $version" \
    as_user bash -c '"$1" --version | head -n 1 | grep -qx "$1 $2 .*"' _ "$tool" "$version"
  check "man finds $tool's page beside ~/.local/bin" \
    as_user bash -c 'man -w "$1" | grep -qx "$HOME/.local/share/man/man1/$1.1"' _ "$tool"
done
check "the installed renderer renders the demo" as_user spoolwane-render --demo "$work/demo.wav"

installed="$(cd "$home" && find . | sort)"
check "install.sh installs again over itself" as_user "$unpacked/install.sh"
[ "$installed" = "$(cd "$home" && find . | sort)" ] || fail "a second install left a different set of files"
as_user "$unpacked/install.sh" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "install.sh --bogus does not exit with 2"

check "install.sh --uninstall removes it" as_user "$unpacked/install.sh" --uninstall
left="$(cd "$home" && find . -type f | sort)"
[ "$left" = "$users_files" ] || fail "after --uninstall the home folder's files are: $left"
[ -e "$home/.vst3/$product.vst3" ] && fail "the VST3 bundle's folder is left behind"
[ -e "$home/.lv2/$product.lv2" ] && fail "the LV2 bundle's folder is left behind"
[ "$failed" -eq 0 ] && echo "ok: only the user's own files are left"

exit "$failed"
