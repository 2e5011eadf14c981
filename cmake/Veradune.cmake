# Build settings and helpers shared by every target of the project.

# On in the presets CI builds (asan, fuzz). Off elsewhere, so that the developers' builds (debug)
# keep checking that every file includes what it uses, and ccache serves them as it always did.
option(VERADUNE_PCH "Precompile the standard, Qt and nlohmann headers most files include" OFF)
# The groups of precompiled headers under cmake/pch/.
set(VERADUNE_PCH_GROUPS core json network gui widgets)

find_program(VERADUNE_CCACHE ccache)
if(VERADUNE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    if(VERADUNE_PCH)
        # ccache serves files built with a precompiled header only when it may ignore the
        # header's macros and __TIME__ (see "Precompiled headers" in ccache's manual); the .gch
        # itself is hashed like any included file.
        set(CMAKE_CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND}" -E env
            "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
            "${VERADUNE_CCACHE}")
    else()
        set(CMAKE_CXX_COMPILER_LAUNCHER "${VERADUNE_CCACHE}")
    endif()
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

# veradune_precompile_headers(<target>)
# Compiles cmake/pch/library.h once for the target and puts it before each of its files. For a
# library of several files; veradune_add_library does it for every layer. It takes the groups
# of headers that the target's links allow (the header says how).
function(veradune_precompile_headers target)
    if(VERADUNE_PCH)
        target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/library.h")
    endif()
endfunction()

# veradune_use_test_pch(<program>)
# The test programs share one precompiled header of every group, built once by VeraduneTestPch
# (tests/support). A precompiled header serves only files compiled with every macro it was
# compiled with, so VeraduneTestPch defines no more than what every test program has: no
# QT_*_LIB of the modules a suite may not link, and not QtTest's, whose values differ per
# directory. veradune_add_test calls this; a test program made by hand may too.
function(veradune_use_test_pch target)
    if(VERADUNE_PCH)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM VeraduneTestPch)
        # A suite includes its own .moc, so moc's file for the program is empty: reading the
        # precompiled header would be its whole cost.
        set_source_files_properties(
            "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# veradune_add_library(<name> <STATIC|SHARED> SOURCES ... LINK ...)
# A library of the client with the project's flags and precompiled headers; its include root
# is src/.
function(veradune_add_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE veradune_build_flags)
    veradune_precompile_headers(${name})
endfunction()

# veradune_add_test(<name> SOURCES ... LINK ... [LABELS ...])
# One QtTest executable registered with CTest; it runs on the offscreen platform. It uses the
# tests' shared precompiled header (veradune_use_test_pch).
function(veradune_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} Qt6::Test veradune_build_flags)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    veradune_use_test_pch(${name})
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
