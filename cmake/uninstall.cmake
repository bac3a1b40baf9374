# SPDX-License-Identifier: MIT
# cmake -DMANIFEST=FILE -DDIRECTORIES=FILE -P uninstall.cmake: removes the
# files that an install listed in MANIFEST, under the DESTDIR that
# DIRECTORIES notes first, then the directories it made, listed there too,
# where they are left empty; then both lists, so that the tree holds no
# record of an install that is gone.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing; cmake --install writes it")
endif()
set(destdir)
set(directories)
if(EXISTS "${DIRECTORIES}")
    file(STRINGS "${DIRECTORIES}" directories)
    list(POP_FRONT directories destdir)
    string(REGEX REPLACE "^DESTDIR=" "" destdir "${destdir}")
endif()
file(STRINGS "${MANIFEST}" files)
list(TRANSFORM files PREPEND "${destdir}")
foreach(file IN LISTS files)
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
        file(REMOVE "${file}")
        if(EXISTS "${file}" OR IS_SYMLINK "${file}")
            message(FATAL_ERROR "Could not remove ${file}: uninstall as the user who installed it (with sudo for root)")
        endif()
        message(STATUS "Removed ${file}")
    endif()
endforeach()

# Descending, each directory comes after those inside it.
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
    # rmdir removes only an empty directory: whatever else was put in one
    # since stays, and so does the directory.
    if(IS_DIRECTORY "${directory}" AND NOT IS_SYMLINK "${directory}")
        execute_process(COMMAND rmdir "${directory}" RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0)
            message(STATUS "Removed ${directory}/")
        endif()
    endif()
endforeach()
file(REMOVE "${MANIFEST}" "${DIRECTORIES}")
