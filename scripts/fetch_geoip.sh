#!/usr/bin/env bash
# Fetches a free IP-to-country database for GEOIPFILE: the npm package
# @ip-location-db/geo-whois-asn-country-mmdb (data CC BY 4.0 by the NRO), with npm pack,
# unpacked into DIR (default build/geoip). Use DIR/geo-whois-asn-country.mmdb (IPv4 and
# IPv6); its licence and notes are DIR/NRO_LICENSE and DIR/README.md.
#
#   fetch_geoip.sh [DIR]
#
# Exits 1 with the reason on standard error when npm is missing or the fetch fails; a
# database fetched before is left as it was then.
set -euo pipefail
package=@ip-location-db/geo-whois-asn-country-mmdb
dir=${1:-build/geoip}
if ! command -v npm >/dev/null; then
  echo "fetch_geoip: npm not found (Debian package npm; make geoip installs it)" >&2
  exit 1
fi
mkdir -p "$dir"
work=$(cd "$dir" && mktemp -d "$PWD/.fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! tarball=$(cd "$work" && npm pack --silent "$package" 2>"$work/npm.err" | tail -n 1) ||
   [ ! -f "$work/$tarball" ]; then
  echo "fetch_geoip: npm pack $package failed:" >&2
  cat "$work/npm.err" >&2
  exit 1
fi
tar -xzf "$work/$tarball" -C "$work"
for f in geo-whois-asn-country.mmdb geo-whois-asn-country-ipv4.mmdb \
         geo-whois-asn-country-ipv6.mmdb NRO_LICENSE README.md; do
  if [ -f "$work/package/$f" ]; then mv -f "$work/package/$f" "$dir/$f"; fi
done
if [ ! -f "$dir/geo-whois-asn-country.mmdb" ]; then
  echo "fetch_geoip: $tarball holds no geo-whois-asn-country.mmdb" >&2
  exit 1
fi
echo "country database: $dir/geo-whois-asn-country.mmdb (from $tarball; data CC BY 4.0 by the NRO)"
