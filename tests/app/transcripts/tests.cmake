# The line reader's header is simdjson's On-Demand API itself: its tests call simdjson too.
find_package(simdjson CONFIG REQUIRED)
target_link_libraries(${exe} PRIVATE simdjson::simdjson)
