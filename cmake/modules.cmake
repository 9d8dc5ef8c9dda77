# td_module(NAME DIR [DEPS ...] [EXCLUDE subfolder ...])
# One library per folder of the game, from every .cpp in that folder and its
# subfolders (less the EXCLUDE ones, which build as libraries of their own).
# Static by default; the test build makes them shared (BUILD_SHARED_LIBS):
# under the sanitizers each of its forty-odd executables would otherwise
# carry a 100 MB copy of the game, 4 GB of disk in all. DEPS name the
# folders this one includes; they never form a cycle (platform at the
# bottom, then the player data and the battle, the map content, the HUD and
# the scenes, and content and the executables on top).
function(td_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${M_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
endfunction()

# td_tests(NAME LIBS ... [EXCLUDE subfolder ...]): one GoogleTest executable
# from every .cpp in the current folder and its subfolders (less the EXCLUDE
# ones), registered with CTest test by test.
function(td_tests name)
  cmake_parse_arguments(T "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${T_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests never write into the player's own data folder: anything that
  # reaches the default one lands under the build tree. (Discovered tests
  # take one environment entry only: a second one would be read as another
  # property, so the source folder travels as the definition above.)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT
    "TD_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name}")
endfunction()
