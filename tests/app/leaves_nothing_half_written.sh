#!/bin/sh
# Runs a tool as on a full disk (full_disk.sh) in a fresh scratch folder and
# checks that it fails and leaves no half-written file (*.new, *.part)
# beside the files it meant to write.
#
#   leaves_nothing_half_written.sh SCRATCH DESCRIPTION|- TOOL ARGS...
#
# DESCRIPTION, when given, is put in SCRATCH/content/levels/maps/ (for
# td_make_maps --source SCRATCH).
scratch=$1
description=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/content/levels/maps" || exit 2
[ "$description" = - ] || cp "$description" "$scratch/content/levels/maps/" || exit 2
cd "$scratch" || exit 2
if sh "$here/full_disk.sh" "$@"; then
    echo "the tool reported success on a full disk"
    exit 1
fi
left=$(find . -name '*.new' -o -name '*.part')
if [ -n "$left" ]; then
    echo "half-written files left behind:"
    echo "$left"
    exit 1
fi
exit 0
