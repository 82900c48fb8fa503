#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking ovelin need.
# Quick and silent when everything is present; as root it installs what is missing,
# otherwise it prints the command to run and fails. "bootstrap.sh bench" adds what the
# benchmarks need, "bootstrap.sh geoip" npm for make geoip. dpkg-dev builds the Debian
# package (make deb) and lintian checks it; groff-base, man-db and mandoc check the manual
# page; mmdb-bin's mmdblookup checks the country look-ups on the database of make geoip.
set -euo pipefail
packages=(g++ cmake make pkg-config zlib1g-dev libbz2-dev libminizip-dev libpcre2-dev
          libisal-dev liblzma-dev libzstd-dev
          libgd-dev libmaxminddb-dev libgtest-dev python3 bzip2 gzip zip parallel mmdb-bin
          dpkg-dev lintian binutils groff-base man-db mandoc
          libxml2-utils w3c-sgml-lib opensp chromium fonts-dejavu-core
          texlive-latex-base poppler-utils openssh-server rsync jq python3-jsonschema)
# (the last lines: the report checks use xmllint and onsgmls with the W3C DTDs, headless
# chromium, the font the build draws the report images with, and pdflatex and pdftotext;
# the multi-machine shard test runs GNU parallel over an sshd of its own, with rsync; the
# JSON report is read with jq and validated with python3-jsonschema)
[ "${1:-}" = bench ] && packages+=(libbenchmark-dev xz-utils zstd)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
# npm from elsewhere (a Node.js install of its own) is used as it is.
[ "${1:-}" = geoip ] && ! command -v npm >/dev/null && packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Another apt-get or dpkg run (a test installing the package, say) is waited for.
  wait_lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${wait_lock[@]}" install -y -q "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get "${wait_lock[@]}" update -q >/dev/null &&
      apt-get "${wait_lock[@]}" install -y -q "${missing[@]}" >/dev/null; }
else
  echo "bootstrap: missing Debian packages; please run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
