# orb_layer(<target> SOURCES <files...> DEPENDS <targets...>)
# A static library for one layer; while a layer has no sources yet it is an interface
# library that still passes its dependencies on.
function(orb_layer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# orb_test_suite(<name> <dir> <libraries...>): every *_test.cpp in <dir> as one program,
# each test case a ctest test, run headless in a private settings folder.
function(orb_test_suite name dir)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${ARGN} orb_test_support)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: a list here would be split into separate properties. The test
    # programs choose the offscreen platform themselves.
    PROPERTIES ENVIRONMENT "ORB_TEST_ROOT=${CMAKE_BINARY_DIR}/test-tmp"
               TIMEOUT 120)
endfunction()
