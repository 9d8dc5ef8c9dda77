#!/bin/sh
# Runs a command as on a full disk: no file it writes grows past 0 bytes
# (each such write fails, as on a disk with no room left).
ulimit -f 0
trap '' XFSZ
exec "$@"
