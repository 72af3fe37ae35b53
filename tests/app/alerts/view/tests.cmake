# The bell's tests run real cockpit stores with the card views' fixture and the fake agent.
target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/card/view/card_view_fixture.cpp")
target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/card/view")
add_dependencies(${exe} fake_claude)
