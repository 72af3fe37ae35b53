# The camera stand-ins of tests/fakes.
target_link_libraries(${exe} PRIVATE ambrel_capture_fakes)
# One 900 × 500 offscreen screen: the HUD's scale is bounded by its height.
set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
  "env;QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/app/gestures/view/fixtures/small_screen.json")
