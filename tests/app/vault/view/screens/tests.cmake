# Two offscreen screens side by side (the keep-awake panel's fixture).
set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
  "env;QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/app/keepawake/view/fixtures/two_screens.json")
