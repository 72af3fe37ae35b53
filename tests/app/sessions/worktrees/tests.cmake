# The restore test launches the real app on a private X desktop.
add_dependencies(${exe} ambrel)
