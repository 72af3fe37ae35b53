add_dependencies(${exe} navigator-gallery)
