# SPDX-License-Identifier: MIT
# Run at install time, before anything is installed: notes the install's
# DESTDIR, which CMake's manifest leaves out of its paths, then which of the
# directories that the install puts files in do not exist yet, and their
# parents up to the first that does, for the uninstall target to remove.
# A component install (--component counting) keeps a note of its own, as
# CMake keeps a manifest of its own for it.
#
# A relative prefix or DESTDIR is relative to the working directory, which
# a script run by cmake --install has as its binary directory. Both are
# made absolute here, as the install takes them, so that the parents end
# at / and the uninstall, run in the build tree, finds the same paths.
set(working_directory "${CMAKE_CURRENT_BINARY_DIR}")
# A shell leaves the ~ of --prefix=~/.local as it is, which CMake then takes
# for the home directory in some steps and not in others.
foreach(path IN ITEMS "${CMAKE_INSTALL_PREFIX}" "$ENV{DESTDIR}")
    if(path MATCHES "^~")
        message(FATAL_ERROR "The install path ${path} begins with a ~ that no shell expanded: write $HOME in its place, or --prefix ~/... with a space")
    endif()
endforeach()
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY "${working_directory}" OUTPUT_VARIABLE prefix)
set(destdir "$ENV{DESTDIR}")
if(destdir)
    cmake_path(ABSOLUTE_PATH destdir BASE_DIRECTORY "${working_directory}" NORMALIZE)
    string(REGEX REPLACE "/+$" "" destdir "${destdir}")
endif()
set(made)
foreach(directory IN LISTS counting_install_directories)
    cmake_path(ABSOLUTE_PATH directory BASE_DIRECTORY "${prefix}")
    set(directory "${destdir}${directory}")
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
file(WRITE "${note}" "DESTDIR=${destdir}\n${made}\n")
