#!/usr/bin/env bash
# Runs a test program as a user whom file permission bits stop. Root keeps its user id but
# gives up the capabilities that override the bits, so its own files are guarded by their
# owner bits as anyone's are; another user runs the program as it is.
set -euo pipefail
if ((EUID == 0)); then
    exec setpriv --inh-caps=-all --ambient-caps=-all --bounding-set=-all -- "$@"
fi
exec "$@"
