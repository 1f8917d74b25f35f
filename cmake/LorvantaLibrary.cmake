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
# Tests sit in sub-folders mirroring src/<library>/. Sources of the suite's
# doubles/ are compiled once into <library>_test_doubles; header-only doubles
# stay headers.
function(lorvanta_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE suite_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE doubles_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doubles/*.cpp)
  if(doubles_sources)
    list(REMOVE_ITEM suite_sources ${doubles_sources})
  endif()
  if(NOT suite_sources)
    return()
  endif()

  add_executable(${name} ${suite_sources})
  # The suite folder is an include root, so a test in any sub-folder reaches
  # the suite's doubles/ and shared helpers by the same path.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE lorvanta_test_support ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE
    LORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LORVANTA_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")

  if(doubles_sources)
    string(REGEX REPLACE "_tests$" "" library ${name})
    set(doubles ${library}_test_doubles)
    add_library(${doubles} STATIC ${doubles_sources})
    target_include_directories(${doubles} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${doubles} PUBLIC lorvanta_test_support ${ARG_DEPENDS})
    target_link_libraries(${name} PRIVATE ${doubles})
  endif()

  # Every test file pulls in GoogleTest, Qt's core types and the event
  # headers; parse them once per suite. The suite shares the header built
  # for the test support library, whose compile options it has.
  target_precompile_headers(${name} REUSE_FROM lorvanta_test_support)
  lorvanta_cache_precompiled_header(${name})

  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# lorvanta_cache_precompiled_header(<target>)
# Lets ccache keep hitting on a target compiled with a precompiled header:
# ccache then needs the pch_defines and time_macros sloppiness and, with GCC,
# the header named in the preprocessed output (-fpch-preprocess).
function(lorvanta_cache_precompiled_header target)
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(NOT launcher)
    set(launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  if(NOT launcher MATCHES "ccache")
    return()
  endif()
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros" ${launcher})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
