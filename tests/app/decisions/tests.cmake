# The reply lines are read back with a JSON parser independent of Qt's.
target_link_libraries(${exe} PRIVATE nlohmann_json::nlohmann_json)
