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
if(VERADUNE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VERADUNE_BUILD_FUZZERS needs clang: use the 'fuzz' preset")
    endif()
    # Coverage feedback for libFuzzer in every library of the project; the fuzz targets
    # themselves link the fuzzer's main (fuzz/CMakeLists.txt).
    target_compile_options(veradune_build_flags INTERFACE -fsanitize=fuzzer-no-link)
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
        VERADUNE_SOURCE_ASSETS_BASE="${PROJECT_SOURCE_DIR}"
        VERADUNE_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 300
        LABELS "${ARG_LABELS}")
    # tests_<label> builds the suites of one label only (CI builds tests_model under ASan).
    foreach(label IN LISTS ARG_LABELS)
        if(NOT TARGET tests_${label})
            add_custom_target(tests_${label})
        endif()
        add_dependencies(tests_${label} ${name})
    endforeach()
endfunction()

# veradune_bundle_assets(<program>)
# The built-in assets ("assets/" of the source tree) are looked up beside the program at run
# time: copied next to it at every build, and installed next to it.
function(veradune_bundle_assets target)
    add_custom_target(${target}_assets ALL
        COMMAND "${CMAKE_COMMAND}" -E copy_directory
                "${PROJECT_SOURCE_DIR}/assets" "$<TARGET_FILE_DIR:${target}>/assets"
        COMMENT "Copying the built-in assets beside ${target}"
        VERBATIM)
    add_dependencies(${target} ${target}_assets)
    include(GNUInstallDirs)
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endfunction()
