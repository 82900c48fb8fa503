#!/bin/sh
# daily-report.sh: the daily run of ovelin on a web server. Each day it counts yesterday's
# rotated logfile into a cache file of that day, then writes the month's report from the
# cache files of the month, so the page always covers the month up to yesterday and no
# logfile is read twice. Run it once a day after the logs are rotated (ovelin-daily.timer
# does, through ovelin-daily.service). The default configuration file applies to both runs.
#
# A day's cache is written once: ovelin never overwrites a cache file, so running this
# again for a day (by hand, or after a missed timer) leaves that day's cache as it is and
# cannot count the day twice; it only writes the month's report again.
#
# Settings, from the environment (the service file sets them) or these defaults:
#   LOGFILE    yesterday's rotated logfile        /var/log/apache2/access.log.1
#   CACHEDIR   the day caches, kept for good      /var/lib/ovelin/daily
#   REPORTDIR  the monthly pages YYYY-MM.html     /var/www/html/stats
#   DAY        the day LOGFILE holds, YYYY-MM-DD  yesterday
#   OVELIN     the program                        ovelin
set -eu

LOGFILE=${LOGFILE:-/var/log/apache2/access.log.1}
CACHEDIR=${CACHEDIR:-/var/lib/ovelin/daily}
REPORTDIR=${REPORTDIR:-/var/www/html/stats}
DAY=${DAY:-$(date -d yesterday +%Y-%m-%d)}
OVELIN=${OVELIN:-ovelin}

case "$DAY" in
  [0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]) ;;
  *) echo "daily-report: DAY must be YYYY-MM-DD, not '$DAY'" >&2; exit 2 ;;
esac
# ovelin takes relative names in CACHEOUTFILE beside itself: make them absolute here.
case "$CACHEDIR" in /*) ;; *) CACHEDIR=$PWD/$CACHEDIR ;; esac
case "$REPORTDIR" in /*) ;; *) REPORTDIR=$PWD/$REPORTDIR ;; esac
month=${DAY%-*}
cache=$CACHEDIR/$DAY.cache
mkdir -p "$CACHEDIR" "$REPORTDIR"

# 1. The day: its logfile alone (no LOGFILE or CACHEFILE of the configuration), no report.
if [ -e "$cache" ]; then
  echo "daily-report: $cache exists: $DAY is counted already and is not counted again" >&2
elif [ ! -r "$LOGFILE" ]; then
  # ovelin would only warn and write an empty cache, which would then stand for the day.
  echo "daily-report: cannot read $LOGFILE: $DAY is not counted" >&2
  exit 1
else
  "$OVELIN" +C'LOGFILE none' +C'CACHEFILE none' +C'OUTPUT NONE' \
    +C"CACHEOUTFILE $cache" "$LOGFILE"
fi

# 2. The month: every day cache of the month, written under a temporary name and then
# moved into place, so that a reader never sees half a page.
page=$REPORTDIR/$month.html
"$OVELIN" +C'LOGFILE none' +C'CACHEFILE none' +C'CACHEOUTFILE none' \
  +U"$CACHEDIR/$month-??.cache" +O"$page.new"
mv -f "$page.new" "$page"
echo "daily-report: $page covers the days of $month up to $DAY"
