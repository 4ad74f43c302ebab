# The browser backend's key names are plain C++: tested natively beside the SDL backend's.
target_sources(tests_platform_web PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/web_keymap.cpp)
