# SPDX-License-Identifier: MIT
# counting_test(TARGET SOURCE... [NOT_DISCOVERED] [LABELS LABEL...]
#               [DEFINITIONS DEFINITION...]): a GoogleTest executable on the
# tests' program runner. Its tests are discovered into CTest, each with a
# timeout as the last guard against a hang, unless NOT_DISCOVERED leaves
# registering them to the caller.

include(GoogleTest)

# Past every deadline the runner sets for the runs of one test.
set(COUNTING_TEST_TIMEOUT 900)

function(counting_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NOT_DISCOVERED" "" "LABELS;DEFINITIONS")
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    target_link_libraries(${target} PRIVATE program_runner GTest::gtest_main)
    counting_target(${target})
    if(NOT arg_NOT_DISCOVERED)
        gtest_discover_tests(${target} PROPERTIES TIMEOUT ${COUNTING_TEST_TIMEOUT} LABELS "${arg_LABELS}")
    endif()
endfunction()
