# The key tables are named by SDL's key codes.
target_link_libraries(tests_platform_sdl PRIVATE PkgConfig::SDL2)
# The window test reads a bare X server's screen back.
find_package(X11 REQUIRED)
target_link_libraries(tests_platform_sdl PRIVATE X11::X11)
target_link_libraries(tests_platform_sdl PRIVATE ${CMAKE_DL_LIBS})
