# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by packaging/release and packaging/release-guard, which run no
# command or process substitution once their traps are set (bash 5.2,
# given a signal while it parses one, drops the signal's trap).

# say LINE: LINE on standard error, if it can still be written.
say() { printf 'packaging/release: %s\n' "$*" >&2 2>/dev/null; }

# waited PID: returns once the child PID has ended. Its status is not
# taken from wait: after a trapped signal has cut a wait short, bash 5.2
# has been seen to report 0 for a child that exited 130. How the release
# ended is told by what cannot be lost: a file, or a signal sent before
# the child exits.
waited() {
    while kill -0 "$1" 2>/dev/null; do
        wait "$1"
    done
}

# die_by SIGNAL: ends this process by SIGNAL (HUP, INT or TERM), as a
# caller's shell expects of a command it stopped: 129, 130 or 143.
die_by() {
    trap - "$1"
    kill -s "$1" "$BASHPID"
    # Where the signal was ignored when the release started, as a
    # non-interactive shell's background command ignores INT, it cannot be
    # taken back: the status is the signal's all the same.
    case $1 in
        HUP) exit 129 ;;
        INT) exit 130 ;;
        *) exit 143 ;;
    esac
}
# end_stopped SIGNAL DIR: says that the release was stopped by SIGNAL,
# with DIR as it was, and ends by that signal.
end_stopped() {
    say "stopped by SIG$1; $2 is left as it was"
    die_by "$1"
}
