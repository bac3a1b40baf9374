# SPDX-License-Identifier: MIT
# What both Debian packages share, the programs' and the keyring's: the
# documents Debian wants of every package, and the cpack settings that
# make the same package whatever the caller's umask. Included after
# GNUInstallDirs, before the caller's own CPACK_ settings and include(CPack).

include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)
set(counting_license_file ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)

# counting_debian_docs(CHANGELOG UPSTREAM_NAME): installs, in the package's
# document directory, CHANGELOG gzip'd as changelog.gz, and copyright: the
# project's LICENSE in Debian's machine-readable format, its notice, then
# its terms as an indented block, a blank line written as " .".
function(counting_debian_docs changelog_source upstream_name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${counting_license_file})
    file(READ ${counting_license_file} license)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${license}")
    set(holders ${CMAKE_MATCH_1})
    string(FIND "${license}" "Permission" terms_start)
    string(SUBSTRING "${license}" ${terms_start} -1 terms)
    string(STRIP "${terms}" terms)
    string(REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REPLACE "\n" "\n " terms "${terms}")
    set(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
    file(CONFIGURE OUTPUT ${copyright} @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @upstream_name@

Files: *
Copyright: @holders@
License: MIT
 @terms@
]])
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
    counting_gzip(${changelog_source} ${changelog})
    add_custom_target(changelog ALL DEPENDS ${changelog})
    install(FILES ${copyright} ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endfunction()

set(CPACK_PACKAGE_CONTACT "counting maintainers <maintainers@counting.invalid>"
    CACHE STRING "The package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The directories that cpack makes around the install take the install's
# modes; the package's own members are given fixed modes once it is made.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/../packaging/member_modes.cmake)
