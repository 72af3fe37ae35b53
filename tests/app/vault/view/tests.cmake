# The device owner's password tests check passwords through a PAM module of their own, built into
# the executables' folder, where testenv::binary finds it.
add_library(pam_test_password MODULE "${CMAKE_CURRENT_LIST_DIR}/pam_test_password/pam_test_password.cpp")
set_target_properties(pam_test_password PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${AMBREL_BIN_DIR}")
target_link_libraries(pam_test_password PRIVATE pam ambrel_options)
add_dependencies(${exe} pam_test_password)
