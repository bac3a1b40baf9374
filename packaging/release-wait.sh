# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by packaging/release and packaging/release-guard, which run no
# command or process substitution once their traps are set (bash 5.2,
# given a signal while it parses one, drops the signal's trap).

# say LINE: LINE on standard error, if it can still be written.
say() { printf 'packaging/release: %s\n' "$*" >&2 2>/dev/null; }

# waited PID: waits until the process PID has ended, however many trapped
# signals cut wait short (-p names the process only once it has ended),
# and sets status to its exit status.
waited() {
    local ended
    while :; do
        ended=''
        wait -n -p ended "$1"
        status=$?
        [[ -z ${ended:-} && $status -gt 128 ]] || return 0
    done
}
