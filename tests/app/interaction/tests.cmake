# The camera stand-ins of tests/fakes.
target_link_libraries(${exe} PRIVATE ambrel_capture_fakes)
# The sender's tests type into real cards of the cockpit store's fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit")
