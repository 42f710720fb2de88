# Shared build helpers. Every folder library globs its own sources, so adding a
# file never needs an edit of a CMakeLists.

# vireta_library(NAME [DEPS lib...] [PKG pkgconfig-module...])
# One static library from every .cpp/.c below the current folder.
function(vireta_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${ARG_DEPS})
  foreach(mod IN LISTS ARG_PKG)
    string(MAKE_C_IDENTIFIER "${mod}" id)
    string(TOUPPER "${id}" id)
    if(NOT TARGET PkgConfig::PC_${id})
      pkg_check_modules(PC_${id} REQUIRED IMPORTED_TARGET GLOBAL ${mod})
    endif()
    target_link_libraries(${name} PUBLIC PkgConfig::PC_${id})
  endforeach()
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# vireta_test_suite(FOLDER LIBS lib... [DISPLAY])
# One GoogleTest executable from the .cpp files of the current folder; each test
# is registered with ctest under the label FOLDER. With DISPLAY the tests also
# carry the label Display (they need an X server; scripts/test runs them under
# Xvfb) and may start an X server of their own (tests/support/PrivateDisplay.h).
function(vireta_test_suite folder)
  cmake_parse_arguments(ARG "DISPLAY" "NAME" "LIBS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_NAME)
    set(exe ${ARG_NAME})
  else()
    set(exe ${folder}Tests)
  endif()
  set(support ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  if(ARG_DISPLAY)
    list(APPEND support ${PROJECT_SOURCE_DIR}/tests/support/PrivateDisplay.cpp)
  endif()
  add_executable(${exe} ${srcs} ${support})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${exe} PRIVATE
    VIRETA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VIRETA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VIRETA_TEST=1"
    TEST_PREFIX "${folder}.")
  # Labels are set by a script of our own that runs after the discovered tests
  # are defined: gtest_discover_tests cannot pass a list-valued property.
  set(labels ${folder})
  if(ARG_DISPLAY)
    list(APPEND labels Display)
  endif()
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
  file(WRITE ${label_script}
    "foreach(test IN LISTS ${exe}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# vireta_benchmark(NAME SOURCES... LIBS lib...)
function(vireta_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vireta_link_screen_layers(TARGET)
# Links the layers above the shell that exist into the program; the program's
# entry point registers their stages with MainStage.
function(vireta_link_screen_layers target)
  foreach(layer PlayView Online Screens Editor)
    if(TARGET ${layer})
      target_link_libraries(${target} PRIVATE ${layer})
    endif()
  endforeach()
endfunction()
