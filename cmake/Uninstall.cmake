# SPDX-License-Identifier: MIT
# The uninstall target: cmake --build TREE --target uninstall removes what
# the tree's last install put in, then the directories that install made,
# where they are left empty. CMake lists the installed files in
# install_manifest.txt; the directories are noted beside it by the rule
# below, which runs before every other install rule.
set(COUNTING_INSTALL_DIRECTORIES ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
install(CODE "set(counting_install_directories \"${COUNTING_INSTALL_DIRECTORIES}\")
set(counting_build_dir \"${PROJECT_BINARY_DIR}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/note_install_directories.cmake)

add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND}
        -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
        -DDIRECTORIES=${PROJECT_BINARY_DIR}/install_directories.txt
        -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
    COMMENT "Removing what the last install put in"
    VERBATIM)
