# Shared helpers for the build: dependency lookup and the test/bench conventions.
find_package(PkgConfig REQUIRED)

find_package(box2d REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)

# Where the game finds its data when no --assets flag or POURLY_ASSETS says otherwise.
set(POURLY_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")

include(GoogleTest)

# Every folder under tests/ that holds *_test.cpp files becomes one test binary.
function(pourly_add_test_dirs root)
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(dirs "")
  foreach(t ${all_tests})
    get_filename_component(d "${t}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel "${root}" "${d}")
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS "${d}/*.cpp")
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE pourly_testing GTest::gtest_main GTest::gmock)
    # One CTest entry per test case ("test_level.GlassTest.Name"), each in a process of its own,
    # so a failure names its case and `ctest -R test_level` still picks the binary's cases.
    # The cases are listed when ctest runs, not at build time; a loaded machine may take a while.
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
