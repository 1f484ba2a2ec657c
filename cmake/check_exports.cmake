cmake_minimum_required(VERSION 3.25)
# Checks a Windows module's export table against the names it must export, exactly: nothing
# missing, nothing more (an internal symbol leaking out), no decoration (_Name@12). Also
# refuses a module that imports a MinGW runtime DLL, which an installation does not have.
#   cmake -DOBJDUMP=... -DMODULE=X.dll -DEXPORTS="A;B" -P check_exports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${MODULE}")
endif()

# The rows under "[Ordinal/Name Pointer] Table", one "[   0] Name" each, up to a blank line.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
string(REPLACE "\n" ";" lines "${table}")
list(POP_FRONT lines)
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT names)
set(wanted ${EXPORTS})
list(SORT wanted)
if(NOT names STREQUAL wanted)
  message(FATAL_ERROR "${MODULE} exports [${names}], not exactly [${wanted}]")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import IN LISTS imports)
  if(import MATCHES "(libwinpthread|libstdc\\+\\+|libgcc)")
    message(FATAL_ERROR "${MODULE} needs the MinGW runtime: ${import}")
  endif()
endforeach()
message(STATUS "${MODULE}: exports [${names}]; imports [${imports}]")
