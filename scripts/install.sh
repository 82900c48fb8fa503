#!/usr/bin/env bash
# Installs or removes a built ovelin. The executable and the data the build puts beside it
# (lang/, images/, docs/, any dtd/ directory and *.dtd file) go to PREFIX/lib/ovelin/,
# where the program looks for them; PREFIX/bin/ovelin is a link to it. The configuration file is
# SYSCONFDIR/ovelin/ovelin.cfg, with a link to it beside the program; an edited one is never
# overwritten or removed. DESTDIR stages the whole tree elsewhere, as packaging does.
#   install.sh install|uninstall BUILD_DIR
# Environment: PREFIX (/usr/local), SYSCONFDIR (/etc for PREFIX /usr, else PREFIX/etc),
# MANDIR (PREFIX/share/man), DESTDIR (empty).
set -euo pipefail

action=${1:-}
build=${2:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
prefix=${PREFIX:-/usr/local}
prefix=${prefix%/}
if [ -z "${SYSCONFDIR:-}" ]; then
  if [ "$prefix" = /usr ]; then SYSCONFDIR=/etc; else SYSCONFDIR=$prefix/etc; fi
fi
sysconfdir=${SYSCONFDIR%/}
mandir=${MANDIR:-$prefix/share/man}
destdir=${DESTDIR:-}
destdir=${destdir%/}
case "$prefix$sysconfdir$mandir" in
  *\'* | *\"* | *\\*) echo "install: quotes and backslashes are not allowed in directory names" >&2; exit 1 ;;
esac
for dir in "$prefix" "$sysconfdir" "$mandir"; do
  case "$dir" in
    /*) ;;
    *) echo "install: PREFIX, SYSCONFDIR and MANDIR must be absolute: $dir" >&2; exit 1 ;;
  esac
done

libdir=$destdir$prefix/lib/ovelin
bindir=$destdir$prefix/bin
confdir=$destdir$sysconfdir/ovelin
man1=$destdir$mandir/man1
docdir=$destdir$prefix/share/doc/ovelin
shipped_config=$source_dir/examples/ovelin.cfg

# The data directories the build places beside the binary.
data_dirs() {
  for d in lang images dtd docs; do [ -d "$build/$d" ] && echo "$d"; done
  return 0
}

do_install() {
  for f in "$build/ovelin" "$build/ovelin.1"; do
    [ -f "$f" ] || { echo "install: $f is missing: run make first" >&2; exit 1; }
  done
  install -d -m 755 "$libdir" "$bindir" "$confdir" "$man1" "$docdir/examples"
  install -m 755 "$build/ovelin" "$libdir/ovelin"
  # Data of an earlier version must not linger beside the new one.
  for d in lang images dtd docs; do rm -rf "${libdir:?}/$d"; done
  for d in $(data_dirs); do
    cp -R "$build/$d" "$libdir/$d"
    find "$libdir/$d" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  done
  for f in "$build"/*.dtd; do [ -f "$f" ] && install -m 644 "$f" "$libdir/"; done

  if [ ! -e "$confdir/ovelin.cfg" ]; then
    install -m 644 "$shipped_config" "$confdir/ovelin.cfg"
  elif ! cmp -s "$shipped_config" "$confdir/ovelin.cfg"; then
    echo "install: keeping the edited $confdir/ovelin.cfg; the shipped one is $shipped_config"
  fi
  ln -sfn "$sysconfdir/ovelin/ovelin.cfg" "$libdir/ovelin.cfg"
  ln -sfn "$(relative_to_bin)" "$bindir/ovelin"

  gzip -9n <"$build/ovelin.1" >"$man1/ovelin.1.gz"
  chmod 644 "$man1/ovelin.1.gz"
  gzip -9n <"$source_dir/README.md" >"$docdir/README.md.gz"
  chmod 644 "$docdir/README.md.gz"
  install -m 644 "$shipped_config" "$docdir/examples/ovelin.cfg"
  # The daily-report recipe, as examples: nothing is enabled.
  install -m 755 "$source_dir/examples/daily-report.sh" "$docdir/examples/daily-report.sh"
  install -m 644 "$source_dir/examples/ovelin-daily.service" \
    "$source_dir/examples/ovelin-daily.timer" "$docdir/examples/"
  gzip -9n <"$source_dir/examples/sample.log" >"$docdir/examples/sample.log.gz"
  chmod 644 "$docdir/examples/sample.log.gz"
}

# PREFIX/bin/ovelin points at ../lib/ovelin/ovelin, so the tree can be moved or staged.
relative_to_bin() { echo "../lib/ovelin/ovelin"; }

do_uninstall() {
  if [ -L "$bindir/ovelin" ] && [ "$(readlink "$bindir/ovelin")" = "$(relative_to_bin)" ]; then
    rm -f "$bindir/ovelin"
  fi
  rm -rf "${libdir:?}"
  rm -f "$man1/ovelin.1.gz"
  rm -rf "${docdir:?}"
  if [ -f "$confdir/ovelin.cfg" ]; then
    if cmp -s "$shipped_config" "$confdir/ovelin.cfg"; then
      rm -f "$confdir/ovelin.cfg"
    else
      echo "uninstall: keeping the edited $confdir/ovelin.cfg"
    fi
  fi
  [ -d "$confdir" ] && rmdir --ignore-fail-on-non-empty "$confdir"
  return 0
}

case "$action" in
  install) do_install ;;
  uninstall) do_uninstall ;;
  *) echo "usage: install.sh install|uninstall BUILD_DIR" >&2; exit 2 ;;
esac
