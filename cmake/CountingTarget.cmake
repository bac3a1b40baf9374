# counting_target(TARGET [NO_SANITIZERS]): the settings every target of this
# project shares. NO_SANITIZERS leaves out COUNTING_SANITIZERS, for a target
# that cannot take them.

include(CheckIPOSupported)
check_ipo_supported(RESULT COUNTING_IPO_SUPPORTED LANGUAGES CXX)

function(counting_target target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_SANITIZERS" "" "")
    target_compile_features(${target} PRIVATE cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)

    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)

    if(COUNTING_SANITIZERS AND NOT arg_NO_SANITIZERS)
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
