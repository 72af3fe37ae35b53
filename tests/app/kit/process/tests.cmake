# The ledger tests run a stand-in for an earlier run of the app: it records a process tree in the
# ledger and exits, leaving the tree behind.
add_executable(ledger_fake_app "${CMAKE_CURRENT_LIST_DIR}/ledger_fake_app/main.cpp")
target_link_libraries(ledger_fake_app PRIVATE ambrel_core ambrel_options)
add_dependencies(${exe} ledger_fake_app)
# The crash trace's tests crash a child on purpose, after it installed the trace.
add_executable(fatal_signal_child "${CMAKE_CURRENT_LIST_DIR}/fatal_signal_child/main.cpp")
target_link_libraries(fatal_signal_child PRIVATE ambrel_core ambrel_options)
add_dependencies(${exe} fatal_signal_child)
