#!/usr/bin/env bash
# The Windows build: cross-built with MinGW-w64, its tests run under Wine and
# its zip made (./setup.sh windows), then checked: the program needs only DLLs
# that every Windows has, and the zip holds what a user unpacks, the program
# with its version.
set -euo pipefail
cd "$(dirname "$0")/../.."

./setup.sh windows

fail() {
  echo "50-windows: $*" >&2
  exit 1
}
exe=build-windows/plovenka.exe
system_dlls='^(kernel32|user32|shell32|ole32|advapi32|msvcrt)\.dll$'
while read -r dll; do
  [[ ${dll,,} =~ $system_dlls ]] || fail "$exe needs $dll, which Windows does not have"
done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')

zip=build-windows/plovenka-1.0.0-win64.zip
[ -f "$zip" ] || fail "no $zip"
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
want="plovenka-1.0.0-win64/README.txt plovenka-1.0.0-win64/plovenka.cfg plovenka-1.0.0-win64/plovenka.exe "
[ "$listing" = "$want" ] || fail "$zip holds: $listing"
unzip -p "$zip" plovenka-1.0.0-win64/plovenka.cfg | cmp -s - data/plovenka.cfg ||
  fail "the plovenka.cfg of the zip is not data/plovenka.cfg"
# The README says how to read the run log, which is CP852.
readme=$(unzip -p "$zip" plovenka-1.0.0-win64/README.txt)
for words in "OEM 852" "chcp 852" "type plovenka.log"; do
  [[ $readme == *"$words"* ]] || fail "the README.txt of the zip does not say \"$words\""
done
# The stripped program of the zip keeps its version, as Explorer shows it (the
# strings of the resource section, UTF-16, one a line); the icon and the rest
# are read through Windows itself by tests/platform/win32/resources_test.cpp.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -p "$zip" plovenka-1.0.0-win64/plovenka.exe >"$unpacked/plovenka.exe"
x86_64-w64-mingw32-objcopy -O binary -j .rsrc "$unpacked/plovenka.exe" "$unpacked/rsrc"
version=$(iconv -f UTF-16LE -t UTF-8 -c "$unpacked/rsrc" | tr -c '[:print:]' '\n' | grep -v '^$' | paste -sd '|')
copyright=$(grep -m1 '^Copyright ' LICENSE)
for pair in "ProductName|Plovenka" "ProductVersion|1.0.0" "FileVersion|1.0.0" \
  "LegalCopyright|$copyright, MIT License"; do
  [[ "|$version|" == *"|$pair|"* ]] || fail "the plovenka.exe of the zip lacks ${pair/|/ = } in its version"
done
echo "the Windows build passes its tests under Wine; $zip is made"
