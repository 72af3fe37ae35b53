# The removal tests use real repositories and real cockpit store cards: the git fixture of the core's
# tests and the store's fixture. The desktop test runs the worktree-sheets tool.
target_sources(${exe} PRIVATE
  "${CMAKE_SOURCE_DIR}/tests/app/worktrees/git_fixture.cpp"
  "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
target_include_directories(${exe} PRIVATE
  "${CMAKE_SOURCE_DIR}/tests/app/worktrees"
  "${CMAKE_SOURCE_DIR}/tests/app/cockpit")
add_dependencies(${exe} worktree-sheets)
