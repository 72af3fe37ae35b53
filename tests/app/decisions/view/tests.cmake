add_dependencies(${exe} prompt-preview)
