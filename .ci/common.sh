# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by CI's scripts.

# step WHAT: announces a step, with the Debian release it runs on, the
# seconds since the script started, and the CPU-seconds that this shell
# and what it waited for have taken so far (from its /proc stat, read
# without a process of its own, which would have taken none yet).
clock_ticks=$(getconf CLK_TCK)
step() {
    local stat
    read -r -a stat <"/proc/$BASHPID/stat"
    printf '\n== %s: %s (at %d s, %d CPU-s)\n' "$(. /etc/os-release && echo "$PRETTY_NAME")" "$*" "$SECONDS" \
        $(((stat[13] + stat[14] + stat[15] + stat[16]) / clock_ticks))
}

# record WHAT ARCH: notes in the file CI_RECORD names, if any, that ARCH
# passed WHAT ("cross-checked" or "installed") on this Debian release, as
# "WHAT ARCH CODENAME", for .ci/run to hold against cmake/architectures.
record() {
    if [[ -n ${CI_RECORD:-} ]]; then echo "$1 $2 $(. /etc/os-release && echo "$VERSION_CODENAME")" >>"$CI_RECORD"; fi
}

# private_directory DIR: makes DIR, unless it is there, and fails unless it
# is a directory of this user's own, mode 0700, not a link: one that no
# other user can plant anything in.
private_directory() {
    mkdir -p -m 700 "$1"
    [[ -d $1 && ! -L $1 && -O $1 && $(stat -c %a "$1") == 700 ]] \
        || { echo ".ci/run: $1 must be a directory of $(id -un)'s own, mode 0700: remove it and run again" >&2; return 1; }
}

# no_skipped LOG: fails if the ctest run logged in LOG skipped a test: in CI
# every optional package is installed, so nothing should be.
no_skipped() {
    if grep -A 20 '^The following tests did not run:' "$1" >&2; then
        echo "tests were skipped, though CI installs all that they need" >&2
        return 1
    fi
}

# remove_left_runs PARENT: removes the directories of earlier runs in
# PARENT whose lock no run holds. Only directories of root's own are
# touched, never a link or what it names.
remove_left_runs() {
    local left
    for left in "$1"/run.*; do
        [[ -d $left && ! -L $left && -O $left && -f $left/lock && ! -L $left/lock ]] || continue
        if flock -n "$left/lock" true; then rm -rf --one-file-system "$left"; fi
    done
}

# sources_like SOURCES FILE REPOSITORY [KEYRING]: writes FILE, the deb822
# sources file SOURCES with REPOSITORY's file: address, and with KEYRING
# as its Signed-By if one is given.
sources_like() {
    sed -e "s|^URIs: .*|URIs: file:$3|" ${4:+-e "s|^Signed-By: .*|Signed-By: $4|"} "$1" >"$2"
}
# with_only SOURCES COMMAND...: runs apt-get or apt-cache COMMAND with the
# sources file SOURCES as its one source, and lists and caches of its own
# beside it, empty until its update. apt fetches as _apt, who must reach
# them.
with_only() {
    local root=${1%.sources}
    mkdir -p "$root/sources" "$root/lists/partial" "$root/cache/archives/partial"
    chmod -R a+rX "$root"
    cp "$1" "$root/sources/"
    "${@:2}" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$root/sources" \
        -o Dir::State::Lists="$root/lists" -o Dir::Cache="$root/cache"
}
# offered SOURCES: the versions of counting that apt takes from the one
# source SOURCES names; apt's update is logged beside it, in
# SOURCES-without-.sources.log.
offered() {
    with_only "$1" apt-get update >"${1%.sources}.log" 2>&1 || true
    with_only "$1" apt-cache madison counting 2>/dev/null || true
}

# apt_config_through_sudo: where sudo is installed, lets APT_CONFIG through
# it, for the README's lines, which run apt through sudo when there is one:
# its reset of the environment would drop the configuration that CI gives
# them. A system made for CI alone is changed so.
apt_config_through_sudo() {
    if command -v sudo >/dev/null && [[ -d /etc/sudoers.d ]]; then
        echo 'Defaults env_keep += "APT_CONFIG"' >/etc/sudoers.d/counting-ci-apt-config
        chmod 0440 /etc/sudoers.d/counting-ci-apt-config
    fi
}

# without_open_fds COMMAND...: runs COMMAND with none of this shell's
# descriptors above 2 open. mmdebstrap hands apt a descriptor by its number
# in a shell command, which dash refuses from 10 on ("Bad fd number").
without_open_fds() (
    for fd in "/proc/$BASHPID/fd"/*; do
        fd=${fd##*/}
        if ((fd > 2)); then eval "exec $fd>&-"; fi
    done
    exec "$@"
)

# minimal_system SUITE TARBALL MIRROR: a fresh, minimal Debian SUITE from
# MIRROR, as a tarball, whose apt retries. A mirror caught mid-sync fails a
# whole download that a retry of one file cannot mend, so the system is
# made again, up to three times, the last one telling all it does. Its
# dpkg, like a build daemon's, does not sync each file it unpacks: a system
# made for one run, whose work is never kept over a crash, needs no more,
# and the many packages installed in it unpack in less CPU time.
minimal_system() {
    local try verbosity
    for try in 1 2 3; do
        verbosity=--quiet
        ((try < 3)) || verbosity=--verbose
        if without_open_fds mmdebstrap --mode=root "$verbosity" --variant=minbase --aptopt='Acquire::Retries "5"' --dpkgopt=force-unsafe-io \
            "$1" "$2" "$3" </dev/null >"$2.log" 2>&1; then
            rm "$2.log"
            return 0
        fi
        ((try < 3)) || { cat "$2.log" >&2; echo "the fresh Debian $1 could not be made" >&2; return 1; }
        echo "the fresh Debian $1 could not be made ($(grep -m 1 '^E:' "$2.log" || true)); once more, in 30 s"
        sleep 30
    done
}

# readme_check DIR: runs in DIR each of the README's lines that check a
# download whose command this Debian has (gpgv on 12, sqv on 13, and
# sha256sum), and fails if one fails or if no verifier is installed.
# verifier_lines is set to the lines that check the signature.
readme_check() {
    local lines line
    mapfile -t lines < <(.ci/readme-commands Releases 2)
    verifier_lines=()
    for line in "${lines[@]}"; do
        command -v "${line%% *}" >/dev/null || continue
        (cd "$1" && bash -euo pipefail -c "$line" </dev/null) || { echo "the README's check failed in $1: $line" >&2; return 1; }
        [[ ${line%% *} == sha256sum ]] || verifier_lines+=("$line")
    done
    ((${#verifier_lines[@]} > 0)) || { echo "none of the README's verifiers is installed" >&2; return 1; }
}

# own_namespaces [--net] ARG...: first in a CI script that mounts or
# starts processes, before it changes directory, given its arguments: runs
# the script again, as the first process of a process namespace of its own,
# in a mount namespace of its own (and, with --net, a network of its own,
# with a loopback alone, down until the script sets it up), so that its
# mounts never show on the machine and every process it started ends with
# it, however it ends, whether .ci/run starts it, a maintainer, or another
# such script. Its mounts are made private, but in a chroot, whose root is
# no mount that could be, they stay as the system around it has them (a
# CI job's are private). There, it checks that the namespaces are its own.
own_namespaces() {
    local also=() propagation=private
    if [[ ${1:-} == --net ]]; then also=(--net); shift; fi
    if in_own_namespaces; then
        [[ $BASHPID == 1 && $(readlink /proc/self/ns/mnt) != "${COUNTING_CI_JOB#* }" ]] \
            || { echo "own_namespaces: $0 runs in no process and mount namespaces of its own" >&2; exit 1; }
        return 0
    fi
    mountpoint -q / || propagation=unchanged
    exec unshare "${also[@]}" --mount --propagation "$propagation" --pid --fork --kill-child --mount-proc \
        bash -c 'COUNTING_CI_JOB="$$ $1" exec bash "$0" "${@:2}"' "$(realpath "$0")" "$(readlink /proc/self/ns/mnt)" "$@"
}
# in_own_namespaces: whether this script is the one own_namespaces ran
# again, not one that it started (COUNTING_CI_JOB, which they inherit,
# holds its process ID and the mount namespace it was started in).
in_own_namespaces() {
    local job=${COUNTING_CI_JOB:-}
    [[ ${job%% *} == "$BASHPID" ]]
}
# ended_and_removed DIR: for the end of a script that own_namespaces ran:
# every other process of its namespace killed, each mount under DIR undone,
# the deepest first, and DIR removed, whatever it was doing. mountinfo
# writes a space in a path as \040.
ended_and_removed() {
    if in_own_namespaces && ((BASHPID == 1)); then kill -KILL -1 2>/dev/null || true; fi
    wait || true
    awk -v dir="$1/" 'index($5, dir) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
        while read -r mount; do umount -l "$(printf '%b' "$mount")"; done
    rm -rf --one-file-system "$1"
}

# system_from TARBALL ROOT: a fresh system from TARBALL (.ci/jobs/systems)
# unpacked in ROOT, a new directory, with proc and /dev, the tarball in
# ROOT/root/base.tar.gz, for piuparts to start from, and no git, so that
# the source is shown to work without it.
system_from() {
    mkdir "$2"
    tar -xzf "$1" -C "$2"
    cp "$1" "$2/root/base.tar.gz"
    cp /etc/resolv.conf "$2/etc/resolv.conf"
    mount -t proc proc "$2/proc"
    mount --bind /dev "$2/dev"
    mount --bind /dev/pts "$2/dev/pts"
    if chroot "$2" /bin/sh -c 'command -v git' >/dev/null; then
        echo "git is in the fresh system $2: the source is not shown to work without it" >&2
        return 1
    fi
}
# in_system ROOT COMMAND: runs COMMAND in the system ROOT, in the source
# there (/root/counting-*), as root with a clean environment, its record
# (record) in /root/record.
in_system() {
    chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
        CI=true DEBIAN_FRONTEND=noninteractive CI_RECORD=/root/record /bin/bash -euo pipefail -c "cd /root/counting-* && $2"
}
# with_commit ROOT: the commit's files in ROOT/root/counting-SHORT, as
# the tarball holds them, without git.
with_commit() {
    git archive --prefix="counting-$(git rev-parse --short HEAD)/" HEAD | tar -x -C "$1/root"
}
# kept_record ROOT OUT: what the system ROOT recorded, in OUT/record.
kept_record() {
    if [[ -f $1/root/record ]]; then cat "$1/root/record" >>"$2/record"; fi
}

# good_signers SIGNATURE [DATA]: the fingerprints of the keys that made a
# good signature in SIGNATURE (of DATA, if detached), sorted, on one line.
good_signers() {
    gpg --batch --status-fd 1 --verify "$@" 2>/dev/null | awk '$2 == "VALIDSIG" { print $NF }' | sort | paste -sd' '
}

# fingerprint NAME: the fingerprint of CI's throwaway key NAME@ci.invalid,
# in GNUPGHOME's keyring (.ci/jobs/keys).
fingerprint() {
    gpg --batch --with-colons --list-secret-keys "<$1@ci.invalid>" | awk -F: '$1 == "fpr" { print $10; exit }'
}

# recorded_clone TREE FINGERPRINT...: a clone of the commit in TREE whose
# packaging/keyring/released records this version with those keys, as
# GNUPGHOME's export of them, as a maintainer's record holds hers once
# published: a release of it takes them under it. The record's other lines
# are the commit's.
recorded_clone() {
    local tree=$1 version digest
    shift
    version=$(dpkg-parsechangelog -l CHANGELOG -S Version)
    digest=$( (source packaging/signing-gpg.sh && signing_export "$@") | sha256sum)
    git clone -q "$PWD" "$tree"
    awk -v version="$version" '$1 != version' packaging/keyring/released >"$tree/packaging/keyring/released"
    echo "$version ${digest%% *} $*" >>"$tree/packaging/keyring/released"
    git -C "$tree" -c user.name=CI -c user.email=ci@ci.invalid commit -q -am "The run's keys recorded for $version"
}

# with_release ROOT RELEASE [PREVIOUS]: the release's files
# (.ci/jobs/release) in the system ROOT: RELEASE/dist in /root/dist, the
# copy of its repository that another key signs in /root/other-signed,
# and the packages of the version before (.ci/jobs/previous) in
# /root/previous.
with_release() {
    cp -r "$2/dist" "$1/root/dist"
    cp -r "$2/other-signed/apt" "$1/root/other-signed"
    if [[ -n ${3:-} ]]; then cp -r "$3" "$1/root/previous"; fi
}

# later_release ROOT DIR VERSION KEYS SIGNERS: in DIR, under the Debian
# system ROOT, whose /root/dist holds the release, a release after it,
# made of its files as the release makes its own: its packages, with the
# keyring package VERSION of KEYS (a list of fingerprints), these exported
# here; indexed in ROOT, which holds apt-utils, debhelper and lintian, by
# packaging/repository; and signed here by the keys of SIGNERS, a list of
# fingerprints, from the GnuPG home signing_home, if set.
later_release() {
    local root=$1 dir=$2 version=$3 keys signers epoch
    read -r -a keys <<<"$4"
    read -r -a signers <<<"$5"
    epoch=$(dpkg-parsechangelog -l CHANGELOG -S Timestamp)
    cp -r "$root/root/dist" "$dir"
    rm -r "$dir/apt" "$dir"/SHA256SUMS* "$dir"/counting-archive-keyring_*
    packaging/repository keys "$dir" "${keys[@]}"
    in_system "$root" "packaging/repository index /root/${dir#"$root/root/"} $version $epoch"
    GNUPGHOME=${signing_home:-$GNUPGHOME} packaging/repository sign "$dir" "${signers[@]}"
}
