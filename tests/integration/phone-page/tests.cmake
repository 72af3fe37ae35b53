# The real ambrel and pawlet binaries in a private network namespace, on a private X desktop; the
# page is driven by node with playwright-core (this folder's npm dependencies) and the system Chromium.
add_dependencies(${exe} ambrel pawlet)
