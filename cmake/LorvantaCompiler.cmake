# Compiler settings shared by every target.

if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endif()

add_compile_options(-Wall -Wextra)

# Every library is linked statically; -fPIC (which Qt asks for) would
# otherwise keep the compiler from inlining a library's own small functions
# into each other.
add_compile_options(-fno-semantic-interposition)

# Qt: no implicit casts from char*, no foreach keyword; the code base spells things out.
add_compile_definitions(
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_FOREACH
  QT_DEPRECATED_WARNINGS
)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

# Sanitizer builds: LORVANTA_SANITIZE="address;undefined" or "thread" (not
# both). Undefined behaviour stops the program, so a test that meets it fails.
set(LORVANTA_SANITIZE "" CACHE STRING "Sanitizers for every target: address;undefined, or thread")
if(LORVANTA_FUZZ)
  list(APPEND LORVANTA_SANITIZE address undefined)
  list(REMOVE_DUPLICATES LORVANTA_SANITIZE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(LORVANTA_SANITIZE)
  list(JOIN LORVANTA_SANITIZE "," lorvanta_sanitizers)
  add_compile_options(-fsanitize=${lorvanta_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${lorvanta_sanitizers})
endif()
