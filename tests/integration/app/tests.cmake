# The real ambrel and pawlet binaries on a private X desktop (Xvfb, openbox, trayer).
add_dependencies(${exe} ambrel pawlet)
