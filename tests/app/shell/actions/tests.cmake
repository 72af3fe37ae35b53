# The agent commands' tests type into real cards of the cockpit store's fixture.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit/store_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/cockpit")
