# The tool runs as a process beside vault-check, which seeds and lists the vaults.
add_dependencies(${exe} vault-sync vault-check)
