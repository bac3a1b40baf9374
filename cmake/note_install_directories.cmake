# SPDX-License-Identifier: MIT
# Run at install time, before anything is installed: notes the install's
# DESTDIR, which CMake's manifest leaves out of its paths, then which of the
# directories that the install puts files in do not exist yet, and their
# parents up to the first that does, for the uninstall target to remove.
# A component install, as cpack's, keeps a note of its own, as CMake keeps
# a manifest of its own for it.
set(made)
foreach(directory IN LISTS counting_install_directories)
    if(NOT IS_ABSOLUTE "${directory}")
        set(directory "${CMAKE_INSTALL_PREFIX}/${directory}")
    endif()
    set(directory "$ENV{DESTDIR}${directory}")
    cmake_path(NORMAL_PATH directory)
    string(REGEX REPLACE "(.)/$" "\\1" directory "${directory}")
    while(NOT EXISTS "${directory}")
        list(APPEND made "${directory}")
        cmake_path(GET directory PARENT_PATH directory)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" made)
if(CMAKE_INSTALL_COMPONENT)
    set(note "${counting_build_dir}/install_directories_${CMAKE_INSTALL_COMPONENT}.txt")
else()
    set(note "${counting_build_dir}/install_directories.txt")
endif()
file(WRITE "${note}" "DESTDIR=$ENV{DESTDIR}\n${made}\n")
