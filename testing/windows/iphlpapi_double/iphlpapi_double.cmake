# The test-only iphlpapi.dll (iphlpapi_double.cc) beside the test programs, and the machine
# file's reader and writer it shares with them. A test gets the double only when it asks Wine
# for it (IPHLPAPI_DOUBLE_OVERRIDES in its environment); every other test keeps Wine's own.
add_library(kestro_iphlpapi_machine STATIC ${CMAKE_CURRENT_LIST_DIR}/machine.cc)
target_include_directories(kestro_iphlpapi_machine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kestro_iphlpapi_machine PUBLIC ws2_32)

# A module, not a shared library: no import library that a link with -liphlpapi could find.
add_library(iphlpapi_double MODULE ${CMAKE_CURRENT_LIST_DIR}/iphlpapi_double.cc)
target_link_libraries(iphlpapi_double PRIVATE kestro_iphlpapi_machine)
# The system's names, undecorated, and no MinGW runtime DLL to find.
target_link_options(iphlpapi_double PRIVATE -static -Wl,--kill-at)
set_target_properties(iphlpapi_double PROPERTIES OUTPUT_NAME iphlpapi PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                                                 "${KESTRO_TEST_DIR}")
# Wine's list separator inside one entry of a test's environment list.
set(IPHLPAPI_DOUBLE_OVERRIDES "WINEDLLOVERRIDES=winedbg.exe=d\\;iphlpapi=n" PARENT_SCOPE)
