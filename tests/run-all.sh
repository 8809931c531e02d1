#!/usr/bin/env bash
# Builds the program and its tests and runs every test tier.  Configuring
# says which tiers this machine cannot build; at the end, every test or
# tier that was skipped for a tool the machine lacks says what is missing
# (the lines that begin with "SKIP: "; under CI those fail instead).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
jobs=$(nproc)
# Configuring's own progress is left out; what it says of missing tools,
# and every warning or error, is shown.
configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
if ! cmake -S . -B "$build" >"$configure_log" 2>&1; then
    cat "$configure_log"
    exit 1
fi
grep -v -e '^-- Configuring done' -e '^-- Generating done' -e '^-- Build files have been written' \
    -e '^-- The [A-Z]* compiler identification' -e '^-- Detecting' -e '^-- Check for working' \
    -e '^-- Performing Test' -e '^-- Looking for' -e '^-- Found' "$configure_log" || true
cmake --build "$build" -j "$jobs"
status=0
report=$(mktemp)
trap 'rm -f "$configure_log" "$report"' EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs" --output-junit "$report" || status=$?
skips=$(grep -o 'SKIP: .*' "$report" | sed -e 's/^SKIP: //' -e 's/<\/system-out>$//' -e "s/&apos;/'/g" \
    -e 's/&quot;/"/g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g' | sort -u || true)
if [ -n "$skips" ]; then
    echo "Skipped for want of a tool (under CI these fail):"
    sed 's/^/  /' <<<"$skips"
fi
exit "$status"
