# The kit itself, for the check that it makes the same disc every time.
if(TARGET vtp_kit)
  add_dependencies(tests_kit vtp_kit)
  target_compile_definitions(tests_kit PRIVATE VTP_BIN_vtp_kit="$<TARGET_FILE:vtp_kit>")
endif()
