# The games' own library, and their programs for the runs through the starter.
target_link_libraries(tests_games PRIVATE vtp_games)
foreach(t vantapolis-game1 vantapolis-game2)
  if(TARGET ${t})
    add_dependencies(tests_games ${t})
  endif()
endforeach()
target_compile_definitions(tests_games PRIVATE VTP_STARTER="${CMAKE_BINARY_DIR}/vantapolis-go")
# The gallery's screenshot helpers (shots, the 8x8 text on them, program runs).
target_sources(tests_games PRIVATE ${CMAKE_SOURCE_DIR}/tests/gallery/gallery_fixture.cpp)
