# giflib as a peer reader of the files write_gif makes.
find_library(VTP_GIFLIB gif)
if(VTP_GIFLIB)
  target_link_libraries(tests_pictures PRIVATE ${VTP_GIFLIB})
  target_compile_definitions(tests_pictures PRIVATE VTP_HAVE_GIFLIB=1)
endif()
