# SPDX-License-Identifier: MIT
# Sourced by the scripts that sign a release. signing_gpg ARG... runs gpg
# for the maintainer: under sudo, as the user who ran sudo, with their own
# keyring, agent and terminal, since root's gpg would leave root's files in
# their GnuPG home and its agent could not ask them for a passphrase. gpg
# then reads and writes only through its standard streams, as the callers
# use it, for what it makes goes where that user may not write.
# signing_keyring says whose keyring that is.

signing_user() {
    if [[ $EUID == 0 && -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
        echo "$SUDO_USER"
    fi
}

signing_gpg() {
    local user home
    user=$(signing_user)
    if [[ -z $user ]]; then
        gpg "$@"
        return
    fi
    home=$(getent passwd "$user" | cut -d: -f6)
    runuser -u "$user" -- env HOME="$home" ${GNUPGHOME:+GNUPGHOME="$GNUPGHOME"} ${GPG_TTY:+GPG_TTY="$GPG_TTY"} gpg "$@"
}

signing_keyring() {
    local user
    user=$(signing_user)
    if [[ -n $user ]]; then
        echo "$user's keyring, ${GNUPGHOME:-$(getent passwd "$user" | cut -d: -f6)/.gnupg} (gpg runs as $user under sudo)"
    else
        echo "$(id -un)'s keyring, ${GNUPGHOME:-$HOME/.gnupg}"
    fi
}
