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

# gpg ends, by a TERM that it takes to put the terminal back as it was,
# when the process that started it does: a passphrase prompt of checks
# that were stopped waits for no one.
signing_gpg() {
    local user
    user=$(signing_user)
    if [[ -z $user ]]; then
        setpriv --pdeathsig TERM -- gpg "$@"
        return
    fi
    # runuser keeps the environment, GNUPGHOME and GPG_TTY among it, and
    # sets HOME to the user's own. The parent-death signal does not outlive
    # its change of user, so gpg, its child, is given its own.
    setpriv --pdeathsig TERM -- runuser -u "$user" -- setpriv --pdeathsig TERM -- gpg "$@"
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
