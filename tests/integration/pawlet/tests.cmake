# The real pawlet binary against the app's real hook server: the runner and fixtures of the
# helper's own tests are shared, and the outputs are read with a JSON parser independent of Qt's.
target_sources(${exe} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/helpers/pawlet/pawlet_run.cpp")
target_link_libraries(${exe} PRIVATE nlohmann_json::nlohmann_json)
