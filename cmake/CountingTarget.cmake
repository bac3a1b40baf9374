# SPDX-License-Identifier: MIT
# counting_target(TARGET [WITHOUT_PIE_OR_SANITIZERS] [LINK_TIME_OPTIMISED]):
# the settings every target of this project shares.
# WITHOUT_PIE_OR_SANITIZERS leaves out COUNTING_SANITIZERS and the hardening
# of a position-independent executable, for a statically linked helper.
# LINK_TIME_OPTIMISED has an optimised build optimise TARGET across its
# files as it links.
#
# counting_program(TARGET SOURCE...): one of the installed programs, built
# on the listing library.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckIPOSupported)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_ipo_supported(RESULT COUNTING_IPO_SUPPORTED LANGUAGES CXX)
check_pie_supported(LANGUAGES CXX)

# The probes below are expected to fail on some compilers and flags, so
# they are quiet; one line says what they chose.
set(CMAKE_REQUIRED_QUIET ON)
# Debian's hardening, as far as the compiler takes it for the target:
# -fcf-protection, for one, is for x86 only.
set(COUNTING_HARDENING_FLAGS)
foreach(flag -fstack-protector-strong -fcf-protection)
    string(MAKE_C_IDENTIFIER "COUNTING_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        list(APPEND COUNTING_HARDENING_FLAGS ${flag})
    endif()
endforeach()
check_linker_flag(CXX "LINKER:-z,relro,-z,now" COUNTING_HAS_RELRO_NOW)
# Debug information names the source and build directories; mapped out of
# it, builds of one source at two paths are the same, byte for byte, as
# Debian's reproducible builds want. A debugger's own build keeps them.
check_cxx_compiler_flag(-ffile-prefix-map=/a=. COUNTING_HAS_FILE_PREFIX_MAP)
if(COUNTING_HAS_FILE_PREFIX_MAP AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    # The last map that matches is taken, and the build tree may lie
    # inside the source tree.
    set(COUNTING_PATH_MAP_FLAGS
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
# A packager's flags, or the compiler itself, may set _FORTIFY_SOURCE
# already; defining it again would be an error with warnings as errors, and
# glibc wants the optimiser for it. Probed with the build's own flags, and
# again whenever they change.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
string(MD5 build_flags "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
if(NOT build_flags STREQUAL COUNTING_FORTIFY_PROBED_FLAGS)
    unset(COUNTING_FORTIFY_ADDABLE CACHE)
    set(COUNTING_FORTIFY_PROBED_FLAGS ${build_flags} CACHE INTERNAL "The flags COUNTING_FORTIFY_ADDABLE holds for")
endif()
set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
check_cxx_source_compiles([[
#if defined(_FORTIFY_SOURCE) || !defined(__OPTIMIZE__)
#error _FORTIFY_SOURCE is set, or would warn
#endif
int main() {}
]] COUNTING_FORTIFY_ADDABLE)
unset(CMAKE_TRY_COMPILE_CONFIGURATION)
unset(CMAKE_REQUIRED_QUIET)

set(hardening ${COUNTING_HARDENING_FLAGS})
if(COUNTING_FORTIFY_ADDABLE)
    list(APPEND hardening -D_FORTIFY_SOURCE=2)
else()
    list(APPEND hardening "_FORTIFY_SOURCE as the build's flags and type leave it")
endif()
if(COUNTING_HAS_RELRO_NOW)
    list(APPEND hardening "-z relro -z now")
endif()
list(JOIN hardening ", " hardening)
message(STATUS "Hardening: ${hardening}")

function(counting_target target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WITHOUT_PIE_OR_SANITIZERS;LINK_TIME_OPTIMISED" "" "")
    target_compile_features(${target} PRIVATE cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)

    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)

    target_compile_options(${target} PRIVATE ${COUNTING_HARDENING_FLAGS} ${COUNTING_PATH_MAP_FLAGS})
    # The sanitizers check glibc's fortified calls their own way.
    if(COUNTING_FORTIFY_ADDABLE AND NOT COUNTING_SANITIZERS)
        target_compile_definitions(${target} PRIVATE _FORTIFY_SOURCE=2)
    endif()
    if(NOT arg_WITHOUT_PIE_OR_SANITIZERS)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        if(COUNTING_HAS_RELRO_NOW)
            target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
        endif()
    endif()

    if(COUNTING_SANITIZERS AND NOT arg_WITHOUT_PIE_OR_SANITIZERS)
        set(flags -fsanitize=${COUNTING_SANITIZERS}
            -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_compile_options(${target} PRIVATE ${flags})
        target_link_options(${target} PRIVATE ${flags})
    endif()

    # Lets the per-term calls into the listing library be inlined into the
    # programs' loops: for them, their library and the floor programs
    # measured beside them. Elsewhere it would only slow the build, whose
    # links compile everything again, where ccache cannot help.
    if(arg_LINK_TIME_OPTIMISED AND COUNTING_IPO_SUPPORTED)
        set_target_properties(${target} PROPERTIES
            INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    endif()
endfunction()

function(counting_program target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE listing)
    # Only libstdc++ and libc: nothing the program does not call into.
    target_link_options(${target} PRIVATE LINKER:--as-needed)
    counting_target(${target} LINK_TIME_OPTIMISED)
    # Both programs side by side, where the tests of another build can find
    # them as they would installed ones.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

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
