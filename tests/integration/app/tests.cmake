# The real ambrel and pawlet binaries on a private X desktop (Xvfb, openbox, trayer).
add_dependencies(${exe} ambrel pawlet report-probe fake_claude)
# The decision keys are typed into a focused client that records what reaches it; a second X
# client probes which keys the app holds (support/key_grab_probe.h).
add_dependencies(${exe} key_recorder)
# The vault desktop tests list what the app stored through the vault tool, and play the other
# machine of a vault sync through the sync tool.
add_dependencies(${exe} vault-check vault-sync)
# The source-control walk adds its repository to the workspace through the source-control tool.
add_dependencies(${exe} source-control)
# Each test runs the whole sanitized app beside its own sanitized process (about 1.5 GB together
# against about 0.5 GB for a unit test's process): it takes three of ctest's -j slots, so that
# `ctest -j N` sized for the machine's memory does not swap when these run side by side.
set(test_processors 3)
