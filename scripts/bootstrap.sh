#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking ovelin need.
# Quick and silent when everything is present; as root it installs what is missing,
# otherwise it prints the command to run and fails. "bootstrap.sh bench" adds what the
# benchmarks need. dpkg-dev builds the Debian package (make deb); groff-base, man-db and
# mandoc check the manual page; libxml2-utils, texlive-latex-base and poppler-utils check
# the XML and LaTeX reports.
set -euo pipefail
packages=(g++ cmake make pkg-config zlib1g-dev libbz2-dev libminizip-dev libpcre2-dev
          libgd-dev libgtest-dev python3 bzip2 gzip zip parallel
          dpkg-dev binutils groff-base man-db mandoc
          libxml2-utils texlive-latex-base poppler-utils)
[ "${1:-}" = bench ] && packages+=(libbenchmark-dev)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null && apt-get install -y -q "${missing[@]}" >/dev/null; }
else
  echo "bootstrap: missing Debian packages; please run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
