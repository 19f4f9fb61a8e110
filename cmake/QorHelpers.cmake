# Small helpers shared by the CMake files of the tree.

# Adds every .cpp file of the current folder to the qorcore library.
function(qor_core_sources)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(qorcore PRIVATE ${_src})
endfunction()

# qor_gtest(NAME folder [LIBS ...]): one GoogleTest executable from every
# .cpp of the folder, registered with ctest test by test.
function(qor_gtest name)
  cmake_parse_arguments(A "" "" "LIBS;ENV" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE qorcore qortestsupport GTest::gtest GTest::gtest_main ${A_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QOR_BINARY_DIR=${PROJECT_BINARY_DIR};${A_ENV}"
    DISCOVERY_TIMEOUT 60)
endfunction()
