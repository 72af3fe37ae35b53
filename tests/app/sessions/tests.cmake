add_dependencies(${exe} fake_claude)
