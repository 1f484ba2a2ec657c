# Full frames of the main panel and of the drawer with the host's renderer, as plain figures
# (a program of its own, so that it runs under Wine as well as on Linux).
add_executable(ui_frame_rate ${CMAKE_CURRENT_LIST_DIR}/frame_rate.cc ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cc)
target_link_libraries(ui_frame_rate PRIVATE kestro_ui kestro_ui_render)
set_target_properties(ui_frame_rate PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
# Host-side timing code: <chrono> needs an execution character set that holds "µs".
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/stopwatch.cc PROPERTIES COMPILE_OPTIONS -fexec-charset=UTF-8)

# Skin files painted off-screen into PNG files, to be looked at on every host.
add_executable(ui_skin_shot ${CMAKE_CURRENT_LIST_DIR}/skin_shot.cc)
target_link_libraries(ui_skin_shot PRIVATE kestro_ui_driver)
set_target_properties(ui_skin_shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
