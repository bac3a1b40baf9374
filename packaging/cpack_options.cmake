# SPDX-License-Identifier: MIT
# Without dpkg-shlibdeps, cpack would build the package without a Depends
# field, which installs but cannot run where libstdc++ is missing.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    find_program(DPKG_SHLIBDEPS_COMMAND dpkg-shlibdeps)
    if(NOT DPKG_SHLIBDEPS_COMMAND)
        message(FATAL_ERROR "dpkg-shlibdeps not found: install dpkg-dev, which computes the package's dependencies")
    endif()
endif()
