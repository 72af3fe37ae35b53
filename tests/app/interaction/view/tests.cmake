target_link_libraries(${exe} PRIVATE ambrel_capture_fakes)
