#!/usr/bin/env bash
# Makes the Debian package of a build folder in a scratch folder, unpacks it
# into a scratch root and checks what a user gets: the files and their modes,
# the manual pages (English, and Swedish under share/man/sv) as their sources
# compressed with gzip -9n, the changelog's version, the dependencies
# dpkg-shlibdeps found, and both programs answering --version from the
# unpacked tree, the Maintainer configured, and a description that names
# every command samtal-minne's help lists. Where lintian is installed, it
# must report no error on the package.
# Usage: check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION MAINTAINER
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 maintainer=$5

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages dpkg, dpkg-dev and file)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
deb="$scratch/out/samtal_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$scratch/out" && echo *.deb)"

[ "$(dpkg-deb -f "$deb" Package)" = samtal ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  [[ ", $depends" == *", $library ("* ]] || fail "Depends has no $library: '$depends'"
done

# Every file of the package with its mode and owner: nothing more, nothing less,
# in the order of their bytes whatever the locale (a Swedish one passes over
# "-" and "." at first, and so puts samtal.1.gz before samtal-minne.1.gz).
expected="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/samtal
-rwxr-xr-x root/root ./usr/bin/samtal-minne
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/samtal/
-rw-r--r-- root/root ./usr/share/doc/samtal/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/samtal/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/samtal-minne.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/samtal.1.gz
drwxr-xr-x root/root ./usr/share/man/sv/
drwxr-xr-x root/root ./usr/share/man/sv/man1/
-rw-r--r-- root/root ./usr/share/man/sv/man1/samtal-minne.1.gz
-rw-r--r-- root/root ./usr/share/man/sv/man1/samtal.1.gz"
actual=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | LC_ALL=C sort -k 3)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the package's files differ from the list above (< expected, > made)"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# gzip -9n: no file name, no time stamp, maximum compression (XFL 2).
check_gzip() {
  local header
  header=$(head -c 9 "$1" | od -An -tx1 | tr -s ' \n' ' ')
  [ "$header" = " 1f 8b 08 00 00 00 00 00 02 " ] ||
    fail "$1 is not compressed with gzip -9n (header$header)"
}
for page in samtal.1 samtal-minne.1 sv/samtal.1 sv/samtal-minne.1; do
  packaged="$root/usr/share/man/$(dirname "$page")/man1/$(basename "$page").gz"
  check_gzip "$packaged"
  gzip -dc "$packaged" | cmp - "$source/man/$page" ||
    fail "the packaged $page is not its source"
done
check_gzip "$root/usr/share/doc/samtal/changelog.gz"
gzip -dc "$root/usr/share/doc/samtal/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's latest entry is $changelog_version, the package $version"

[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "Maintainer: '$(dpkg-deb -f "$deb" Maintainer)', not the '$maintainer' configured"

for program in samtal samtal-minne; do
  status=0
  timeout 60 "$root/usr/bin/$program" --version </dev/null >"$scratch/out.txt" || status=$?
  [ "$status" = 0 ] || fail "$program --version exited with $status"
  first_line=$(head -n 1 "$scratch/out.txt")
  [ "$first_line" = "$program $version" ] ||
    fail "$program --version says '$first_line', not '$program $version'"
done

# Every command: the words that start the help's lines of commands, two
# blanks in.
description=$(dpkg-deb -f "$deb" Description)
commands=$(LC_ALL=C.UTF-8 "$root/usr/bin/samtal-minne" --help | sed -n 's/^  \([^ -][^ ]*\).*/\1/p')
[ -n "$commands" ] || fail "samtal-minne --help lists no commands"
for command in $commands; do
  [[ "$description" == *" $command "* ]] ||
    fail "the package's description does not name the command $command"
done

if command -v lintian >/dev/null; then
  # A package whose Maintainer has no address (the project's name, where no
  # one was configured to publish it) is one to install, not to publish.
  suppressed=()
  [[ "$maintainer" == *"<"*"@"*">" ]] || suppressed=(--suppress-tags malformed-contact)
  lintian --fail-on error "${suppressed[@]}" "$deb" || fail "lintian reports errors"
else
  echo "lintian is not installed (Debian package lintian): the package was not checked by it"
fi
echo "$(basename "$deb"): checked"
