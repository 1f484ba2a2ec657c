# Compiler settings shared by every target of the build.

# The host the build is for: its platform layer is platform/<host>/ (a MinGW-w64 toolchain,
# cmake/toolchains/, makes a Windows build).
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(KESTRO_HOST windows)
  enable_language(RC)  # the deliverables' version resources
else()
  set(KESTRO_HOST linux)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Only what a library marks with KESTRO_EXPORT leaves it; the platform layer linked into
# each module stays private to that module.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -Werror $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8>)

option(KESTRO_FUZZ "Build for the libFuzzer targets, with clang; the tests of such a build do not hold" OFF)
if(KESTRO_FUZZ)
  # libFuzzer needs clang, which knows no execution character set but UTF-8; the fuzzed
  # parsers take raw bytes and hold no literals outside ASCII.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
else()
  # Source files are UTF-8; narrow literals in the binaries are GBK bytes, as the system's
  # strings are ANSI (code page 936) everywhere inside the product.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=GBK>)
endif()

option(KESTRO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KESTRO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # GCC's flow analysis sees through the sanitizers' instrumentation poorly and reports
  # uninitialised reads inside the standard library (std::regex, std::function) that the
  # normal build, where the warning stays an error, does not have.
  add_compile_options(-Wno-maybe-uninitialized)
  # The sanitized build serves the tests alone: a lighter optimisation and line tables only
  # build it about a third faster, and its reports still name files and lines.
  add_compile_options(-O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

option(KESTRO_BENCHMARKS "Build the benchmarks" ON)

# Several builds of one tree (normal, sanitized, fuzzing) share compiled objects through ccache
# where the host has it.
find_program(KESTRO_CCACHE ccache)
if(KESTRO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${KESTRO_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${KESTRO_CCACHE}")
endif()
