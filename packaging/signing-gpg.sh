# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that sign a release. signing_gpg ARG... runs gpg
# for the maintainer: under sudo, as the user who ran sudo, with their own
# keyring, agent and terminal, since root's gpg would leave root's files in
# their GnuPG home and its agent could not ask them for a passphrase. gpg
# then reads and writes only through its standard streams, as the callers
# use it, for what it makes goes where that user may not write.
# signing_keyring says whose keyring that is.

# The user who ran sudo, if the caller is root under sudo.
signing_user() {
    if [[ $EUID == 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
        echo "$SUDO_USER"
    fi
}

home_of() { getent passwd "$1" | cut -d: -f6; }

# signing_terminal: under sudo, the terminal that pinentry, run as the
# user who ran sudo, can ask on, if there is one: standard input's if it
# is theirs; else the one sudo was started on, since with use_pty (as
# Debian's sudoers has it) sudo runs the command on a terminal of its own,
# root's. That is the terminal of the first ancestor on another terminal
# than this process's, found by its device number, and taken only if it
# is the user's own.
signing_terminal() {
    local uid terminal own pid=$PPID number=0 device
    uid=$(id -u "$(signing_user)")
    if terminal=$(tty) && [[ $(stat -c %u "$terminal") == "$uid" ]]; then
        echo "$terminal"
        return
    fi
    own=$(process_field $$ tty_nr)
    ((own != 0)) || return 1
    while ((pid > 1)); do
        number=$(process_field "$pid" tty_nr)
        ((number == own)) || break
        pid=$(process_field "$pid" ppid)
    done
    ((number != 0 && number != own)) || return 1
    # tty_nr holds the major number in bits 8-15 and the minor in bits 0-7
    # and 20-31, as stat's %t and %T give them in hexadecimal.
    printf -v device '%x %x %s' $(((number >> 8) & 0xfff)) $(((number & 0xff) | ((number >> 12) & 0xfff00))) "$uid"
    for terminal in /dev/pts/[0-9]* /dev/tty[0-9A-Za-z]*; do
        if [[ -c $terminal && $(stat -c '%t %T %u' "$terminal") == "$device" ]]; then
            echo "$terminal"
            return
        fi
    done
    return 1
}

# process_field PID ppid|tty_nr: that field of /proc/PID/stat, or 0 if the
# process is gone. The fields are counted after the command's name, in
# brackets, which may hold spaces.
process_field() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    read -r -a fields <<<"${stat##*) }"
    case $2 in
        ppid) echo "${fields[1]}" ;;
        tty_nr) echo "${fields[4]}" ;;
    esac
}

signing_gpg() {
    local user
    user=$(signing_user)
    if [[ -z $user ]]; then
        gpg "$@"
        return
    fi
    # runuser keeps the environment, GNUPGHOME and GPG_TTY among it, and
    # sets HOME to the user's own.
    runuser -u "$user" -- gpg "$@"
}

signing_keyring() {
    local user
    user=$(signing_user)
    if [[ -n $user ]]; then
        echo "$user's keyring, ${GNUPGHOME:-$(home_of "$user")/.gnupg} (gpg runs as $user under sudo)"
    else
        echo "$(id -un)'s keyring, ${GNUPGHOME:-$HOME/.gnupg}"
    fi
}

# signing_export [OPTION...] FINGERPRINT...: the keys' public parts as they
# are, whatever the maintainer's gpg.conf asks of an export: binary, as apt
# and gpgv take them, or armored with --armor.
signing_export() {
    local options=()
    while [[ ${1:-} == --* ]]; do options+=("$1"); shift; done
    signing_gpg --no-options --batch --export-options export-minimal "${options[@]}" --export -- "$@"
}
