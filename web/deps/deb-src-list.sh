#!/usr/bin/env bash
# Prints a classic sources.list of deb-src lines mirroring the machine's own
# enabled "deb" entries, so Debian's source packages come from the same mirror
# and suites as the installed binaries. Reads deb822 files (*.sources) and
# classic ones (sources.list, *.list). Nothing is written; no host name lives
# in the repository.
#   deb-src-list.sh [APT_ETC_DIR]   (default /etc/apt)
set -euo pipefail
etc=${1:-/etc/apt}

classic() {
  # "deb [opts] uri suite comp..." -> "deb-src [opts] uri suite comp..."
  # Source packages have no architecture: an arch= option is dropped.
  sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/arch=[^][:space:]]*//' -e 's/\[[[:space:]]*\]//' "$1" |
    awk '$1 == "deb" { $1 = "deb-src"; print }'
}

deb822() {
  # One stanza per blank-line separated block; fields may be folded over
  # continuation lines. Every URI x suite pair becomes one line.
  awk '
    function flush(   nu, ns, u, s, i, j, opts, types, found) {
      if (!("uris" in f)) { delete f; return }
      types = " " f["types"] " "
      if (types !~ / deb /) { delete f; return }
      if (("enabled" in f) && tolower(f["enabled"]) ~ /^(no|false|0)$/) { delete f; return }
      opts = ""
      if ("signed-by" in f && f["signed-by"] !~ /-----BEGIN/) opts = opts " signed-by=" f["signed-by"]
      if ("trusted" in f) opts = opts " trusted=" f["trusted"]
      sub(/^ /, "", opts)
      if (opts != "") opts = "[" opts "] "
      nu = split(f["uris"], u, /[[:space:]]+/)
      ns = split(f["suites"], s, /[[:space:]]+/)
      for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) {
        if (u[i] == "" || s[j] == "") continue
        print "deb-src " opts u[i] " " s[j] " " f["components"]
      }
      delete f
    }
    /^[[:space:]]*#/ { next }
    /^[[:space:]]*$/ { flush(); key = ""; next }
    /^[[:space:]]/ { if (key != "") { v = $0; sub(/^[[:space:]]+/, "", v); f[key] = f[key] " " v }; next }
    {
      i = index($0, ":"); if (i == 0) next
      key = tolower(substr($0, 1, i - 1)); v = substr($0, i + 1)
      sub(/^[[:space:]]+/, "", v); sub(/[[:space:]]+$/, "", v)
      f[key] = v
    }
    END { flush() }
  ' "$1"
}

[ -f "$etc/sources.list" ] && classic "$etc/sources.list"
for f in "$etc"/sources.list.d/*.list; do [ -f "$f" ] && classic "$f"; done
for f in "$etc"/sources.list.d/*.sources; do [ -f "$f" ] && deb822 "$f"; done
exit 0
