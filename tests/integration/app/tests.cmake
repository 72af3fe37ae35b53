# The real ambrel and pawlet binaries on a private X desktop (Xvfb, openbox, trayer); the desktop
# helper is the overlay tests' own.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/overlay/desktop_session.cpp")
add_dependencies(${exe} ambrel pawlet)
