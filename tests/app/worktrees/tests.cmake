# The restore test launches the real app on a private X desktop; the file test runs the tool as
# another user.
add_dependencies(${exe} ambrel workspaces)
