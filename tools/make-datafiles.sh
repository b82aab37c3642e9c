#!/bin/sh
# Builds every datafile the manifest lists from the generator's work files,
# with Allegro's dat tool. -n0 keeps the entries in the listed order (the
# game indexes them); -s1 drops the file dates so the bytes never change.
# Usage: make-datafiles.sh MANIFEST DATA_DIR WORK_DIR
set -e
manifest=$1
data=$(cd "$2" && pwd)
work=$3
grep '^dat ' "$manifest" | while read -r kind path type sources; do
    mkdir -p "$data/$(dirname "$path")"
    rm -f "$data/$path"
    # shellcheck disable=SC2086 # the sources are separate words
    (cd "$work" && dat -a -s1 -n0 -t "$type" "$data/$path" $sources >/dev/null)
done
