# Every test here runs on its own private bus, which stands in for the system bus too.
set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "dbus-run-session;--")
