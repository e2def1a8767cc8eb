# orb_layer(<target> [FOLDER <folder under src>] SOURCES <files...> DEPENDS <targets...>
#           [PRIVATE <targets...>])
# A static library for one layer; while a layer has no sources yet it is an interface
# library that still passes its dependencies on. DEPENDS are the layers whose headers it
# includes; PRIVATE are links its users must not see (Qt, for the platform). A layer with a
# FOLDER is listed for the layering test, which holds the folder's includes to its DEPENDS.
function(orb_layer target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPENDS;PRIVATE" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
  if(ARG_FOLDER)
    set_target_properties(${target} PROPERTIES ORB_FOLDER ${ARG_FOLDER} ORB_DEPENDS "${ARG_DEPENDS}")
    set_property(GLOBAL APPEND PROPERTY ORB_LAYERS ${target})
  endif()
endfunction()

# orb_layer_rules(<variable>): one "folder=allowed,allowed" word per folder, the folders each
# may include besides itself: the layers that live there link them (their DEPENDS and any
# other link, public or private).
function(orb_layer_rules variable)
  get_property(layers GLOBAL PROPERTY ORB_LAYERS)
  set(folders "")
  foreach(layer ${layers})
    get_target_property(folder ${layer} ORB_FOLDER)
    list(APPEND folders ${folder})
    get_target_property(depends ${layer} ORB_DEPENDS)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${layer} ${property})
      if(links)
        list(APPEND depends ${links})
      endif()
    endforeach()
    foreach(dependency ${depends})
      if(TARGET ${dependency})
        get_target_property(allowed ${dependency} ORB_FOLDER)
        if(allowed AND NOT allowed STREQUAL folder)
          list(APPEND allowed_${folder} ${allowed})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(rules "")
  foreach(folder ${folders})
    set(allowed ${allowed_${folder}})
    if(allowed)
      list(REMOVE_DUPLICATES allowed)
      list(SORT allowed)
    endif()
    list(JOIN allowed "," allowed)
    list(APPEND rules "${folder}=${allowed}")
  endforeach()
  set(${variable} ${rules} PARENT_SCOPE)
endfunction()

# orb_test_suite(<name> <dir> [ON_BOTH_DISPLAYS] <libraries...>): every *_test.cpp in <dir> as
# one program, each test case a ctest test, run headless in a private settings folder. With
# ON_BOTH_DISPLAYS every case runs twice: on Qt's offscreen platform and, named <case>.xcb,
# on an X server (Xvfb) that the test process starts for itself, so parallel tests and other
# suites running on the machine never share one.
function(orb_test_suite name dir)
  cmake_parse_arguments(ARG "ON_BOTH_DISPLAYS" "" "" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} orb_test_support)
  # One variable only: a list here would be split into separate properties. The test
  # programs choose their display themselves.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORB_TEST_ROOT=${CMAKE_BINARY_DIR}/test-tmp"
               TIMEOUT 120)
  if(ARG_ON_BOTH_DISPLAYS)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_SUFFIX .xcb
      EXTRA_ARGS --on-xvfb
      PROPERTIES ENVIRONMENT "ORB_TEST_ROOT=${CMAKE_BINARY_DIR}/test-tmp"
                 TIMEOUT 120)
  endif()
endfunction()
