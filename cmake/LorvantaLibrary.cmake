# lorvanta_add_library(<name> [DEPENDS <targets>...])
# One static library per folder of src/. Sources are picked up from the folder
# tree so that adding a file needs no edit here. The include root is src/, so
# headers are included as "<library>/<area>/<File>.h".
function(lorvanta_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE lib_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Header-only interface targets of the library live in api/ and are separate.
  list(FILTER lib_sources EXCLUDE REGEX "/api/")
  if(NOT lib_sources)
    return() # a library folder whose first sources have not arrived yet
  endif()
  add_library(${name} STATIC ${lib_sources})
  target_include_directories(${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/src
    ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# lorvanta_add_test_suite(<name> [DEPENDS <targets>...])
# One test binary per library; every test runs in its own process (CTest
# discovers the cases at test time), which keeps process-wide state apart.
function(lorvanta_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE suite_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT suite_sources)
    return()
  endif()
  add_executable(${name} ${suite_sources})
  # Tests sit in sub-folders mirroring src/<library>/; the suite folder is an
  # include root so they reach its doubles/ and shared helpers from anywhere.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE lorvanta_test_support ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE
    LORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LORVANTA_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
