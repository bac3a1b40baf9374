# SPDX-License-Identifier: MIT
# counting_test(TARGET SOURCE... [NOT_DISCOVERED] [TIMEOUT SECONDS]
#               [LABELS LABEL...] [DEFINITIONS DEFINITION...]): a GoogleTest
# executable on the tests' program runner. Its tests are discovered into
# CTest, unless NOT_DISCOVERED leaves registering them to the caller. Each
# has a timeout, as the last guard against a hang: past the deadlines of
# the runs that one test makes, 1800 s unless TIMEOUT says otherwise.

include(GoogleTest)

function(counting_test target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NOT_DISCOVERED" "TIMEOUT" "LABELS;DEFINITIONS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 1800)
    endif()
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    target_link_libraries(${target} PRIVATE program_runner GTest::gtest_main)
    counting_target(${target})
    if(NOT arg_NOT_DISCOVERED)
        gtest_discover_tests(${target} NO_PRETTY_VALUES
            PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}")
    endif()
endfunction()
