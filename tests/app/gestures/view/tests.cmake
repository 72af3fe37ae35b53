# The camera stand-ins of tests/fakes.
target_link_libraries(${exe} PRIVATE ambrel_capture_fakes)
