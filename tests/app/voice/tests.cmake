# The spoken command reaches a real channel session: the launcher with the fake agent, as the
# ferrule tests run it.
target_sources(${exe} PRIVATE
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/launcher_fixture.cpp"
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/pty_session.cpp"
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/test_home.cpp")
target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule")
