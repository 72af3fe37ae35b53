# The hostile-repository test runs the source-control tool.
add_dependencies(${exe} source-control)
