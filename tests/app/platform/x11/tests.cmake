# The keep-awake desktop tests run the keepawake-check tool on a private X desktop.
add_dependencies(${exe} keepawake-check)
