# What the tests built for Windows share: temporary folders, the environment, reading files.
add_library(kestro_testing STATIC files.cc windows/scoped_environment.cc windows/temp_dir.cc)
target_link_libraries(kestro_testing PUBLIC GTest::gtest)
target_include_directories(kestro_testing PUBLIC include)
