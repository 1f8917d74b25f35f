# Compiler settings shared by every target.

if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endif()

add_compile_options(-Wall -Wextra)

# Qt: no implicit casts from char*, no foreach keyword; the code base spells things out.
add_compile_definitions(
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_FOREACH
  QT_DEPRECATED_WARNINGS
)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
