# SPDX-License-Identifier: MIT
# counting_debian_copyright(OUTPUT UPSTREAM_NAME): OUTPUT is the project's
# LICENSE in Debian's machine-readable copyright format, as a package's
# /usr/share/doc/PACKAGE/copyright: its notice, then its terms as an
# indented block, a blank line written as " .".

set(counting_license_file ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)

function(counting_debian_copyright output upstream_name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${counting_license_file})
    file(READ ${counting_license_file} license)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${license}")
    set(holders ${CMAKE_MATCH_1})
    string(FIND "${license}" "Permission" terms_start)
    string(SUBSTRING "${license}" ${terms_start} -1 terms)
    string(STRIP "${terms}" terms)
    string(REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REPLACE "\n" "\n " terms "${terms}")
    file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @upstream_name@

Files: *
Copyright: @holders@
License: MIT
 @terms@
]])
endfunction()
