# Script mode: writes a CTest file with one test per GoogleTest suite of a test program, so each
# suite runs in a process of its own (a process per test case mostly measures start-up, above
# all under the sanitizers).
#   cmake -D PROGRAM=<test program> -D OUTPUT=<file> -D PREFIX=<name prefix> -D TIMEOUT=<s>
#         -P ListTestSuites.cmake
execute_process(
    COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, before any "# TypeParam" note.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${PREFIX}.${suite}")
        string(APPEND text
            "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES\n"
            "    ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${text}")
