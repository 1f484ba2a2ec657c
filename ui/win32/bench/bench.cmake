# The programs the Windows start-up and idle figures start (client/app's client_wine_bench):
# a bare Win32 window, and skin files shown through the framework on this backend.
add_executable(ui_start_bare WIN32 ${CMAKE_CURRENT_LIST_DIR}/start_bare.cc)
target_link_libraries(ui_start_bare PRIVATE user32 gdi32)
add_executable(ui_skin_window WIN32 ${CMAKE_CURRENT_LIST_DIR}/skin_window.cc)
target_link_libraries(ui_skin_window PRIVATE kestro_ui_driver)
set_target_properties(ui_start_bare ui_skin_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
