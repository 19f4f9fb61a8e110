# Small helpers shared by the CMake files of the tree.

# qor_layer(NAME [USES LAYER...] [LINKS TARGET...]): the static library
# qor_NAME from every .cpp under src/NAME, linked to the layers it may use.
# A layer may include the headers of the layers it uses, directly or through
# them, and nothing else (tests/layers checks the #include lines).
function(qor_layer name)
  cmake_parse_arguments(A "" "" "USES;LINKS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  set(_deps)
  foreach(d ${A_USES})
    list(APPEND _deps qor_${d})
  endforeach()
  if(_src)
    add_library(qor_${name} STATIC ${_src})
    target_include_directories(qor_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(qor_${name} PUBLIC ${_deps} ${A_LINKS})
  else()
    add_library(qor_${name} INTERFACE)
    target_include_directories(qor_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(qor_${name} INTERFACE ${_deps} ${A_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QOR_LAYERS qor_${name})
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
