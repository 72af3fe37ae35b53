add_dependencies(${exe} vault-check)
