# The key tables are named by SDL's key codes.
target_link_libraries(tests_platform_sdl PRIVATE PkgConfig::SDL2)
