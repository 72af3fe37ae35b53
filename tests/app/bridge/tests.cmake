# The channel end-to-end test runs the real launcher with the fake agent, as the ferrule tests do.
target_sources(${exe} PRIVATE
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/launcher_fixture.cpp"
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/pty_session.cpp"
  "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule/test_home.cpp")
target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}/tests/helpers/ferrule")
