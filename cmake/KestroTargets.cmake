# Every deliverable lands in one folder laid out like an installation, so the build runs in
# place: programs, shared libraries, stand-in programs, skin and data side by side.
set(KESTRO_STAGE_DIR "${CMAKE_BINARY_DIR}/Kestro")
set(KESTRO_TEST_DIR "${CMAKE_BINARY_DIR}/tests")
file(MAKE_DIRECTORY "${KESTRO_STAGE_DIR}")

# What every test program runs with. On Linux the modules loaded by name are found through
# LD_LIBRARY_PATH (beside the run path, which the sanitizers' dlopen interceptor hides). On
# Windows the tests run under Wine, in a prefix of the build's own (tools/test.sh starts its
# wineserver first), with the ANSI code page 936 of a zh_CN locale; the installation folder
# is on the module search path, and a crash ends the program instead of waiting in winedbg.
if(KESTRO_HOST STREQUAL "windows")
  set(KESTRO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  set(KESTRO_TEST_ENVIRONMENT
    "WINEPREFIX=${KESTRO_WINE_PREFIX}" "WINEARCH=win32" "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=winedbg.exe=d" "LANG=zh_CN.UTF-8" "LC_ALL=zh_CN.UTF-8"
    "WINEPATH=Z:${KESTRO_STAGE_DIR}")
else()
  set(KESTRO_TEST_ENVIRONMENT "LD_LIBRARY_PATH=${KESTRO_STAGE_DIR}")
endif()

# A deliverable: finds its siblings beside itself wherever the folder is copied.
#   kestro_deliverable(target [FILE_VERSION a.b.c.d])
function(kestro_deliverable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${KESTRO_STAGE_DIR}"
    LIBRARY_OUTPUT_DIRECTORY "${KESTRO_STAGE_DIR}"
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  # The system's own names on Windows: "Scribe.dll", not "libScribe.dll".
  if(KESTRO_HOST STREQUAL "windows")
    set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
  kestro_split_debug_info(${target})
  kestro_version_resource(${target} ${ARGN})
endfunction()

# A Windows deliverable carries no debug information: the system maps every section of a
# program at its start, and under Wine the ~35 MB of DWARF the client would carry cost its
# start-up more than all its windows. The information goes to debug/NAME.debug in the build
# folder, which the deliverable names (.gnu_debuglink) for a debugger to find. Elsewhere it
# does nothing.
function(kestro_split_debug_info target)
  if(NOT KESTRO_HOST STREQUAL "windows")
    return()
  endif()
  set(debug_file "${CMAKE_BINARY_DIR}/debug/$<TARGET_FILE_NAME:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/debug"
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "${debug_file}"
    COMMAND "${CMAKE_OBJCOPY}" --strip-debug "--add-gnu-debuglink=${debug_file}" "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()

# The version resource a program or library carries on Windows: its file version (the
# product's, the client's "3.0.1.3", unless FILE_VERSION names the file's own), the product's
# version and the publisher's name. Elsewhere it does nothing.
#   kestro_version_resource(target [FILE_VERSION a.b.c.d])
function(kestro_version_resource target)
  if(NOT KESTRO_HOST STREQUAL "windows")
    return()
  endif()
  cmake_parse_arguments(ARG "" "FILE_VERSION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(KESTRO_FILE_NAME "${target}.dll")
    set(KESTRO_FILE_TYPE "VFT_DLL")
  else()
    set(KESTRO_FILE_NAME "${target}.exe")
    set(KESTRO_FILE_TYPE "VFT_APP")
  endif()
  set(KESTRO_PRODUCT_VERSION "${PROJECT_VERSION}.3")
  set(KESTRO_FILE_VERSION "${KESTRO_PRODUCT_VERSION}")
  if(ARG_FILE_VERSION)
    set(KESTRO_FILE_VERSION "${ARG_FILE_VERSION}")
  endif()
  string(REPLACE "." "," KESTRO_FILE_VERSION_COMMAS "${KESTRO_FILE_VERSION}")
  string(REPLACE "." "," KESTRO_PRODUCT_VERSION_COMMAS "${KESTRO_PRODUCT_VERSION}")
  set(KESTRO_FILE_DESCRIPTION "${target}")
  set(rc "${CMAKE_BINARY_DIR}/version/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()

# A GoogleTest program. It runs from the test folder; modules loaded at run time by name
# (the cipher library) are found in the staging folder through its run path, and under CTest
# through LD_LIBRARY_PATH too: the sanitizers' dlopen interceptor hides the caller's run path.
function(kestro_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}"
    BUILD_RPATH "${KESTRO_STAGE_DIR}")
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${KESTRO_TEST_ENVIRONMENT}")
endfunction()

# A test program against the reference service, over the HTTP facility: added where both are
# there (the Windows build says what it lacks, once at configure time).
function(kestro_service_test target)
  set(missing "")
  if("inet" IN_LIST KESTRO_MISSING_FACILITIES)
    list(APPEND missing "inet")
  endif()
  if(NOT TARGET kestro_reference_service)
    list(APPEND missing "the reference service: build the Linux tree first, or name its kestro-service with KESTRO_HOST_SERVICE")
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    message(STATUS "Windows build: ${target} not built yet (needs ${missing})")
    return()
  endif()
  kestro_test(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kestro_reference_service)
endfunction()

# Tests whose windows record themselves for other processes keep those records in a folder of
# the build tree, never in the host's runtime folder.
function(kestro_test_window_records target)
  set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT
               "KESTRO_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime/${target}")
endfunction()

# A fuzz target: a harness defining LLVMFuzzerTestOneInput, with its corpus (seed inputs and
# every input that ever found a fault) in fuzz/corpus/<target>/ beside the calling file.
# With KESTRO_FUZZ (clang) it is a libFuzzer program in the build's fuzz/ folder; otherwise
# it is a test that runs every corpus file through the harness once, so a fault found once
# stays found without clang.
# `cmake --build BUILD --target fuzzers` builds every fuzz target of a KESTRO_FUZZ build.
if(KESTRO_FUZZ)
  add_custom_target(fuzzers)
endif()
function(kestro_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(corpus "${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/${target}")
  if(KESTRO_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    add_dependencies(fuzzers ${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz"
      BUILD_RPATH "${KESTRO_STAGE_DIR}")
  else()
    add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/testing/fuzz_replay_main.cc")
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}"
      BUILD_RPATH "${KESTRO_STAGE_DIR}")
    add_test(NAME ${target}_replay COMMAND ${target} "${corpus}")
    set_tests_properties(${target}_replay PROPERTIES ENVIRONMENT "${KESTRO_TEST_ENVIRONMENT}")
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
endfunction()

# On Windows, a test that the module's export table holds exactly `EXPORTS`, undecorated, and
# that it needs no MinGW runtime DLL (cmake/check_exports.cmake).
function(kestro_test_exports target)
  cmake_parse_arguments(ARG "" "" "EXPORTS" ${ARGN})
  if(NOT KESTRO_HOST STREQUAL "windows")
    return()
  endif()
  add_test(NAME ${target}_exports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DMODULE=$<TARGET_FILE:${target}>
                   "-DEXPORTS=${ARG_EXPORTS}" -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
endfunction()
