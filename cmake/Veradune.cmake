# Build settings and helpers shared by every target of the project.

find_program(VERADUNE_CCACHE ccache)
if(VERADUNE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VERADUNE_CCACHE}")
endif()

add_library(veradune_build_flags INTERFACE)
target_compile_definitions(veradune_build_flags INTERFACE
    QT_NO_KEYWORDS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
if(VERADUNE_WARNINGS)
    target_compile_options(veradune_build_flags INTERFACE -Wall -Wextra -Werror)
endif()
if(VERADUNE_SANITIZE)
    target_compile_options(veradune_build_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(veradune_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# veradune_add_library(<name> <STATIC|SHARED> SOURCES ... LINK ...)
# A library of the client with the project's flags; its include root is src/.
function(veradune_add_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE veradune_build_flags)
endfunction()

# veradune_add_test(<name> SOURCES ... LINK ... [LABELS ...])
# One QtTest executable registered with CTest; it runs on the offscreen platform.
function(veradune_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} Qt6::Test veradune_build_flags)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${name} PRIVATE
        VERADUNE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        VERADUNE_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300
        LABELS "${ARG_LABELS}")
endfunction()
