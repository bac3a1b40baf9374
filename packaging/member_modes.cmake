# SPDX-License-Identifier: MIT
# Run by cpack once it has made the package: cpack writes each member of a
# .deb with the mode of the file it made it from, which the caller's umask
# set, so that a package made under umask 0002 would differ from one made
# under 0022 in those bytes alone. They become 0644 here, as dpkg-deb writes
# them. A member's header is 60 bytes of text, its mode 8 of them from the
# 40th, its size 10 from the 48th; the data after it is padded to even.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} size)
    set(offset 8) # past "!<arch>\n"
    while(offset LESS size)
        file(READ ${package} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 40 8 mode)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        if(NOT mode STREQUAL "100644  ")
            math(EXPR at "${offset} + 40")
            execute_process(
                COMMAND sh -c [[printf '100644  ' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none]] sh ${package} ${at}
                COMMAND_ERROR_IS_FATAL ANY)
        endif()
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
