# The dial scripts' reader, host-neutral: the scripted dialer plays them on Linux and the
# test double of the dial-up service on Windows.
add_library(kestro_dial_script STATIC ${CMAKE_CURRENT_LIST_DIR}/dial_script.cc)
target_include_directories(kestro_dial_script PUBLIC ${CMAKE_CURRENT_LIST_DIR})
