# velthar_configure_target(<target>): the compile definitions, warnings and instrumentation
# every target of the project shares. Qt-free targets (the stand-in core) get the same warnings;
# the Qt definitions are harmless there.
function(velthar_configure_target target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_FOREACH
        QT_USE_QSTRINGBUILDER
        QT_DISABLE_DEPRECATED_BEFORE=0x060400)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
            -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local
                -Wno-gnu-zero-variadic-macro-arguments)
        else()
            target_compile_options(${target} PRIVATE -Wshadow=local)
        endif()
        if(VELTHAR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # A unity source includes the others, so gcc would see their anonymous-namespace
            # test fixtures as types of another file.
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        if(VELTHAR_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    velthar_instrument(${target})
endfunction()

# velthar_instrument(<target>): sanitizer flags only, for targets that take no warnings
# (generated code, third-party glue). A fuzzing build is also the sanitizer build: the libraries
# are compiled once, with coverage for the fuzzers, and serve both the suites and the fuzz
# targets; only the fuzz targets link the fuzzer's main.
function(velthar_instrument target)
    if(VELTHAR_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
            -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(VELTHAR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
            -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# velthar_cheap_instrumented_code(<target>): in the sanitizer build, compiles the target without
# optimisation. For test code: instrumented optimisation costs most of its compile time, while the
# time the tests take is spent in the libraries under test, which stay optimised.
function(velthar_cheap_instrumented_code target)
    if(VELTHAR_SANITIZE OR VELTHAR_FUZZ)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()
