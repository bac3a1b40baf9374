# counting_target(TARGET): the settings every target of this project shares.

include(CheckIPOSupported)
check_ipo_supported(RESULT COUNTING_IPO_SUPPORTED LANGUAGES CXX)

function(counting_target target)
    target_compile_features(${target} PRIVATE cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)

    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:
            -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)

    if(COUNTING_SANITIZERS)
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
