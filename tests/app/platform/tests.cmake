# The window-owner tests run on a private X desktop: the overlay tests' desktop helper.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/overlay/desktop_session.cpp")
