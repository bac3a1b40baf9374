# SPDX-License-Identifier: MIT
# Sourced by CI's scripts.

# step WHAT: announces a step, with the Debian release it runs on and the
# seconds since the script started.
step() { printf '\n== %s: %s (at %d s)\n' "$(. /etc/os-release && echo "$PRETTY_NAME")" "$*" "$SECONDS"; }

# record WHAT ARCH: notes in the file CI_RECORD names, if any, that ARCH
# passed WHAT ("cross-checked" or "installed") on this Debian release, as
# "WHAT ARCH CODENAME", for .ci/run to hold against cmake/architectures.
record() {
    if [[ -n ${CI_RECORD:-} ]]; then echo "$1 $2 $(. /etc/os-release && echo "$VERSION_CODENAME")" >>"$CI_RECORD"; fi
}
