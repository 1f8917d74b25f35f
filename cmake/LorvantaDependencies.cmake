# Third-party libraries, all from Debian packages.

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml Network Test PrintSupport)
find_package(Threads REQUIRED)
# The experiment file's zip container.
find_package(QuaZip-Qt5 REQUIRED)

if(LORVANTA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

if(LORVANTA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
