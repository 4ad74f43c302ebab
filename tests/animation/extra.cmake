# The player runs over the gallery tests' small title disc (menus, index), with animations added.
target_sources(tests_animation PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gallery/gallery_fixture.cpp)
target_include_directories(tests_animation PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gallery)
