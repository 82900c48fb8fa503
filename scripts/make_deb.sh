#!/usr/bin/env bash
# Builds the Debian package of a built ovelin with Debian's own tools: the tree that
# "make install" lays out for PREFIX /usr (program and data in /usr/lib/ovelin, the link
# /usr/bin/ovelin, the manual page), the configuration file as the conffile
# /etc/ovelin/ovelin.cfg, and Depends worked out by dpkg-shlibdeps from the libraries the
# executable links.
#   make_deb.sh BUILD_DIR OUTPUT_DIR   writes OUTPUT_DIR/ovelin_VERSION_ARCH.deb
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
out_dir=$(cd "${2:-$build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for tool in dpkg dpkg-deb dpkg-shlibdeps strip; do
  command -v "$tool" >/dev/null ||
    { echo "make_deb: $tool is missing: run scripts/bootstrap.sh as root" >&2; exit 1; }
done

# "This is ovelin version 6.0.11/Linux" gives the package version 6.0.11.
version=$("$build/ovelin" -version 2>&1 | sed -n 's/^This is ovelin version \([0-9][0-9A-Za-z.+~]*\).*/\1/p')
[ -n "$version" ] || { echo "make_deb: cannot read the version of $build/ovelin" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=$out_dir/ovelin_${version}_${arch}.deb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/root
mkdir -p "$stage"
PREFIX=/usr SYSCONFDIR=/etc MANDIR=/usr/share/man DESTDIR=$stage \
  bash "$source_dir/scripts/install.sh" install "$build" >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  "$stage/usr/lib/ovelin/ovelin"

# The copyright file in Debian's machine-readable format: Apache-2.0 for the whole tree.
install -m 644 "$source_dir/debian/copyright" "$stage/usr/share/doc/ovelin/copyright"
# What lintian says of the package that is meant so, each line with its reason.
install -D -m 644 "$source_dir/debian/ovelin.lintian-overrides" \
  "$stage/usr/share/lintian/overrides/ovelin"
# A native package's changelog, as Debian keeps one for every package.
printf 'ovelin (%s) unstable; urgency=medium\n\n  * Built from the ovelin source tree.\n\n -- %s  %s\n' \
  "$version" "ovelin developers <maintainers@ovelin.example.org>" "$(date -R)" |
  gzip -9n >"$stage/usr/share/doc/ovelin/changelog.gz"
chmod 644 "$stage/usr/share/doc/ovelin/changelog.gz"

# dpkg-shlibdeps reads the package names from a debian/control in its working directory.
mkdir -p "$work/debian" "$stage/DEBIAN"
printf 'Source: ovelin\n\nPackage: ovelin\nArchitecture: any\n' >"$work/debian/control"
if ! shlibs=$(cd "$work" && dpkg-shlibdeps -O -e"$stage/usr/lib/ovelin/ovelin" 2>"$work/shlibdeps.err"); then
  cat "$work/shlibdeps.err" >&2
  exit 1
fi
depends=${shlibs#shlibs:Depends=}
[ -n "$depends" ] || { echo "make_deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: ovelin
Version: $version
Architecture: $arch
Maintainer: ovelin developers <maintainers@ovelin.example.org>
Installed-Size: $installed_size
Depends: $depends
Section: web
Priority: optional
Homepage: https://ovelin.example.org/
Description: fast, dependable batch analyser of web-server logfiles
 ovelin reads its configuration and one or more logfiles (plain, gzip, bzip2 or
 zip; common, combined, W3C extended, IIS and many other layouts), counts what
 they record and writes one statistics report in XHTML, HTML, plain text,
 ASCII, LaTeX, XML or computer-readable lines. Cache files merge runs, a DNS
 cache serves host-name look-ups, and pie charts are drawn as PNG images.
EOF
echo /etc/ovelin/ovelin.cfg >"$stage/DEBIAN/conffiles"
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 755 "$stage/DEBIAN"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/conffiles" "$stage/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
