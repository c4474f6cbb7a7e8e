# The test seam and the device-call log: the sources only the test build compiles
# into Platform, with QUILLON_TEST_SEAM defined (Harness/TestSeamHooks.h). The
# player's builds, native and browser, leave them out, and so link no seam.
set(TEST_SEAM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Harness/TestSeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowsStandIn/TestSeamInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Direct3D9/CallLog.cpp)
