# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by packaging/build-deb and packaging/check, which define
# fail MESSAGE.

# make_package BUILD DIR: prints the one .deb that cpack makes from the
# build tree BUILD into DIR; cpack's output goes to standard error.
make_package() {
    cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >&2 || fail "cpack failed for $1"
    local debs=("$2"/*.deb)
    [[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no package in $2"
    echo "${debs[0]}"
}

# lintian_clean DEB DIR: fails unless lintian, pedantic and with the
# informational tags, finds nothing. Its temporary files go in DIR, which
# the caller removes. It warns on standard error when run as root; its
# findings go to standard output, and it exits 2 when one is an error.
lintian_clean() {
    local tags status=0
    tags=$(TMPDIR=$2 lintian -I --pedantic "$1" 2>/dev/null) || status=$?
    [[ -z $tags && $status == 0 ]] || fail "lintian exited $status: ${tags:-no tags}"
}
