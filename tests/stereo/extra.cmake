# The stereogram toolkit of vantatool, tested as a library.
target_link_libraries(tests_stereo PRIVATE vtp_stereo)
find_package(ZLIB REQUIRED)
target_link_libraries(tests_stereo PRIVATE ZLIB::ZLIB)
