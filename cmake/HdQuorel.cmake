# Build helpers shared by every folder of the project.

# hdquorel_folder_library(<name> [PUBLIC_LIBS ...])
# One static library from the .cpp files of the calling folder; an interface
# library while the folder has no sources yet. Sources include project headers
# by their folder ("Scene/SceneHash.h"), so the project root is on the path.
function(hdquorel_folder_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# hdquorel_folder_tests(<name> LIBS ... [SOURCES ...] [EXTRA_SOURCES ...]
#                       [FILTER gtest-filter] [OUTPUT_DIRECTORY dir]
#                       [ENVIRONMENT VAR=value ...] [FIXTURES_REQUIRED fixture]
#                       [THREADED])
# One GoogleTest binary from the test_*.cpp files of the calling folder (or
# from SOURCES), registered with CTest test by test (those FILTER matches),
# each run with ENVIRONMENT set and after the CTest fixture it requires.
# THREADED labels its tests "threaded": the suites that CI runs again under
# ThreadSanitizer (ctest -L threaded).
function(hdquorel_folder_tests name)
  cmake_parse_arguments(ARG "THREADED" "FILTER;OUTPUT_DIRECTORY;FIXTURES_REQUIRED" "LIBS;SOURCES;EXTRA_SOURCES;ENVIRONMENT" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${ARG_EXTRA_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                          "${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT_DIRECTORY}")
  endif()
  set(filter)
  if(ARG_FILTER)
    set(filter TEST_FILTER "${ARG_FILTER}")
  endif()
  set(properties TIMEOUT 600)
  if(ARG_THREADED)
    list(APPEND properties LABELS threaded)
  endif()
  if(ARG_FIXTURES_REQUIRED)
    list(APPEND properties FIXTURES_REQUIRED "${ARG_FIXTURES_REQUIRED}")
  endif()
  if(ARG_ENVIRONMENT)
    # Through `cmake -E env`, which the discovery and every test run go
    # through: a discovered test's ENVIRONMENT property keeps only the first
    # entry of a list.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
                       PROPERTIES ${properties})
endfunction()
