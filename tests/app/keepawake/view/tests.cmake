# Two offscreen screens (the offscreen platform reads them from its configuration file).
set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
  "env;QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/fixtures/two_screens.json")
