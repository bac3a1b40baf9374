# SPDX-License-Identifier: MIT
# counting_target(TARGET [STATIC]): the settings every target of this
# project shares. STATIC marks a statically linked helper, which takes
# neither COUNTING_SANITIZERS nor the hardening of a position-independent
# executable.
#
# counting_program(TARGET SOURCE...): one of the installed programs, built
# on the listing library.

include(CheckIPOSupported)
include(CheckPIESupported)
check_ipo_supported(RESULT COUNTING_IPO_SUPPORTED LANGUAGES CXX)
check_pie_supported(LANGUAGES CXX)

function(counting_target target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC" "" "")
    target_compile_features(${target} PRIVATE cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)

    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)

    # Debian's hardening. glibc's fortified calls need the optimiser, and
    # warn without it.
    target_compile_options(${target} PRIVATE -fstack-protector-strong -fcf-protection)
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    if(NOT arg_STATIC)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()

    if(COUNTING_SANITIZERS AND NOT arg_STATIC)
        set(flags -fsanitize=${COUNTING_SANITIZERS}
            -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${flags})
        target_link_options(${target} PRIVATE ${flags})
    endif()

    # Lets the per-term calls into the listing library be inlined into the
    # programs' loops.
    if(COUNTING_IPO_SUPPORTED)
        set_target_properties(${target} PROPERTIES
            INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    endif()
endfunction()

function(counting_program target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE listing)
    # Only libstdc++ and libc: nothing the program does not call into.
    target_link_options(${target} PRIVATE LINKER:--as-needed)
    counting_target(${target})

    install(TARGETS ${target})
    # A stripped install, the package's among them, also drops the
    # compiler's version notes, which strip keeps.
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${installed}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()
