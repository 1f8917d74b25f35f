# Every project target records the folders its files live in and the project
# targets it declares; src/CMakeLists.txt writes the table to the build tree,
# where the layering test reads it. The build links and the test checks one and
# the same list.
function(lorvanta_record_target name folders)
  set(deps ${ARGN})
  list(FILTER deps EXCLUDE REGEX "::") # third-party targets are not layered
  list(REMOVE_DUPLICATES deps)
  list(JOIN folders "," folder_text)
  list(JOIN deps "," dep_text)
  set_property(GLOBAL APPEND PROPERTY LORVANTA_LAYER_TABLE "${name}|${folder_text}|${dep_text}")
endfunction()

# lorvanta_add_library(<name> [PUBLIC <targets>...] [PRIVATE <targets>...]
#                      [FOLDERS <subfolders>...] [EXCLUDE <subfolders>...])
# One static library per folder of src/ (or, with FOLDERS, per listed
# subfolders of the current folder; EXCLUDE leaves subfolders to such a
# sub-library). Sources are picked up from the folder tree
# so that adding a file needs no edit here. The include root is src/, so
# headers are included as "<library>/<area>/<File>.h". PUBLIC names what the
# library's headers need, PRIVATE what only its .cpp files use.
function(lorvanta_add_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;FOLDERS;EXCLUDE" ${ARGN})
  if(ARG_FOLDERS)
    set(folders)
    foreach(sub IN LISTS ARG_FOLDERS)
      list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
    endforeach()
  else()
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(patterns)
  foreach(folder IN LISTS folders)
    list(APPEND patterns ${folder}/*.cpp ${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE lib_sources CONFIGURE_DEPENDS ${patterns})
  # Header-only interface targets of the library live in api/ and are separate,
  # as are sub-libraries built from a subfolder.
  list(FILTER lib_sources EXCLUDE REGEX "/api/")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER lib_sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT lib_sources)
    return() # a library folder whose first sources have not arrived yet
  endif()
  add_library(${name} STATIC ${lib_sources})
  target_include_directories(${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/src
    ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  set(relative)
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
    list(APPEND relative ${rel})
  endforeach()
  lorvanta_record_target(${name} "${relative}" ${ARG_PUBLIC} ${ARG_PRIVATE})
endfunction()

# lorvanta_add_api(<name> [DEPENDS <targets>...])
# The header-only interface target of the current api/ folder; DEPENDS names
# what its headers include (other api targets, base, datacommon).
function(lorvanta_add_api name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  lorvanta_record_target(${name} "${rel}" ${ARG_DEPENDS})
endfunction()

# lorvanta_write_layer_table(<file>)
# Writes the recorded targets, one a line: "<target>|<folders>|<dependencies>".
function(lorvanta_write_layer_table file)
  get_property(rows GLOBAL PROPERTY LORVANTA_LAYER_TABLE)
  list(JOIN rows "\n" text)
  file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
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
