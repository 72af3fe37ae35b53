# Every test here runs on its own private bus, which stands in for the system bus too; the marker
# tells the test main to keep that bus instead of its dead one.
set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "env;AMBREL_TEST_PRIVATE_BUS=1;dbus-run-session;--")
