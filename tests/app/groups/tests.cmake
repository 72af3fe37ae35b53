# The permission case writes a note through the groups-tick tool as another user.
add_dependencies(${exe} groups-tick)
# The tick test runs fake agents.
add_dependencies(${exe} fake_claude)
