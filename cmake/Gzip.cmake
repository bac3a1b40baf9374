# SPDX-License-Identifier: MIT
# counting_gzip(SOURCE OUTPUT): OUTPUT is SOURCE compressed as Debian wants
# installed documents: gzip -9n, so without a name or time stamp that would
# make two builds differ.

find_program(GZIP_COMMAND gzip REQUIRED)

function(counting_gzip source output)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_COMMAND} -9n -c ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
endfunction()
