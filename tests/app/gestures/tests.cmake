# The camera stand-ins and synthetic hands of tests/fakes.
target_link_libraries(${exe} PRIVATE ambrel_capture_fakes)
