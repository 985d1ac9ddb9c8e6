# The standard headers most of the code includes, compiled once per target:
# parsing them took half of a clang compile. GCC's optimised builds spend
# their time in the optimiser, and loading its larger precompiled headers in
# every compile costs more than it saves.
set(PROJECT_STD_PRECOMPILED_HEADERS)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(PROJECT_STD_PRECOMPILED_HEADERS
      <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
      <optional> <span> <stdexcept> <string> <string_view> <system_error> <vector>)
endif()

# Precompiles the headers given after `target` for it when it compiles three
# sources or more: the precompiled header's own compile costs about two.
# (Libraries always precompile: sources are added to some after they are made.)
function(precompile_headers_where_they_pay target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL 3 AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# One library per architecture folder. Sources are picked up from the folder
# (re-globbed on every build), so adding a class pair needs no CMake edit.
# A program's entry point (main.cpp) is never part of its folder's library.
# KIND is empty for plain C++, QTCORE or QT for a library on QtCore alone or
# on Qt Widgets, TEST_CODE for the tests' shared stand-ins.
function(add_project_library name folder)
  cmake_parse_arguments(ARG "" "KIND" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder whose classes are not written yet still gives a linkable target.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${placeholder} "// No classes in this folder yet.\n")
    list(APPEND sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_KIND STREQUAL "QT")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
  elseif(ARG_KIND STREQUAL "QTCORE")
    target_link_libraries(${name} PUBLIC Qt6::Core)
  elseif(ARG_KIND STREQUAL "TEST_CODE")
    target_compile_options(${name} PRIVATE ${PROJECT_TEST_CODE_OPTIONS})
  endif()
  precompile_library_headers(${name} "${ARG_KIND}")
endfunction()

# A library on QtCore alone (no widgets), for the tools built without the
# user interface too.
function(add_qtcore_library name folder)
  add_project_library(${name} ${folder} KIND QTCORE)
endfunction()

# A library of the user interface (Qt 6 Widgets): moc runs on its headers.
function(add_qt_library name folder)
  add_project_library(${name} ${folder} KIND QT)
endfunction()

# The tests compile in a fraction of the optimised build's time at -O1. Under
# the sanitizers, whose checks gave the optimiser most of its work, test code
# is not optimised (less than half the time of -O1) and keeps no line tables
# (a fifth less again): a report names its frames by function, while the code
# under test keeps file and line.
set(PROJECT_TEST_CODE_OPTIONS -O1)
if(RERIDAVO_SANITIZE OR RERIDAVO_SANITIZE_THREAD)
  set(PROJECT_TEST_CODE_OPTIONS -O0 -g0)
endif()

# The Qt headers every widget library uses.
set(PROJECT_QT_PRECOMPILED_HEADERS <QtCore/QString> <QtGui/QPainter> <QtWidgets/QWidget>)

# The precompiled headers of a library of `kind` (see add_project_library).
# With clang, plain and widget libraries reuse one of their kind, compiled
# once by library_headers or library_headers_qt (see add_header_holders): one
# of their own for each cost more than linking them all. A library on QtCore
# alone is compiled as position-independent code, as Qt asks, and keeps its own.
function(precompile_library_headers name kind)
  if(kind STREQUAL "TEST_CODE")
    if(TARGET test_headers)
      precompile_test_headers(${name} FALSE)
    elseif(PROJECT_STD_PRECOMPILED_HEADERS)
      target_precompile_headers(${name} PRIVATE ${PROJECT_STD_PRECOMPILED_HEADERS})
    endif()
  elseif(TARGET library_headers AND kind STREQUAL "")
    target_precompile_headers(${name} REUSE_FROM library_headers)
  elseif(TARGET library_headers AND kind STREQUAL "QT")
    target_precompile_headers(${name} REUSE_FROM library_headers_qt)
  else()
    if(PROJECT_STD_PRECOMPILED_HEADERS)
      target_precompile_headers(${name} PRIVATE ${PROJECT_STD_PRECOMPILED_HEADERS})
    endif()
    if(kind STREQUAL "QT")
      target_precompile_headers(${name} PRIVATE ${PROJECT_QT_PRECOMPILED_HEADERS})
    endif()
  endif()
endfunction()

# A test at work takes one of the cores that scripts/common.sh run_tests
# hands out (a CTest resource; a run without its resource file, a plain
# `ctest -j`, ignores it), so that no more of them run at once than there
# are cores; a suite that mostly waits for the bounds it tests takes none
# and runs beside them (WAITING in add_project_tests).
set(PROJECT_TEST_AT_WORK "cores:1")
function(test_takes_a_core)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS "${PROJECT_TEST_AT_WORK}")
endfunction()

# All *_test.cpp of a test folder make one executable (each suite runs as its
# own CTest case); the folder's support/ files are built once as a library.
# LABEL tags every test of the folder for `ctest -L` (CI runs the "numeric"
# ones, golden beat lists and filters, in the optimised build as well).
# WAITING names the suites that take no core (above).
# Test code is compiled with ${PROJECT_TEST_CODE_OPTIONS} whatever the build
# type: the code under test keeps the build's own flags.
function(add_project_tests folder)
  cmake_parse_arguments(ARG "QT" "LABEL" "LIBS;ISOLATED;WAITING" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  # Files whose tests need a process of their own (state set once per process)
  # become programs of their own.
  set(isolated_sources)
  foreach(name ${ARG_ISOLATED})
    list(REMOVE_ITEM test_sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${name})
    list(APPEND isolated_sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${name})
  endforeach()
  file(GLOB support_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  string(REPLACE "/" "_" prefix ${folder})
  set(target tests_${prefix})
  set(libs ${ARG_LIBS})
  if(support_sources)
    add_library(${target}_support STATIC ${support_sources})
    target_include_directories(${target}_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target}_support PUBLIC ${ARG_LIBS} GTest::gmock GTest::gtest)
    target_compile_options(${target}_support PRIVATE ${PROJECT_TEST_CODE_OPTIONS})
    if(ARG_QT)
      set_target_properties(${target}_support PROPERTIES AUTOMOC ON)
    endif()
    precompile_test_headers(${target}_support ${ARG_QT})
    list(PREPEND libs ${target}_support)
  endif()
  # Widget tests get a main() that makes the QApplication first.
  if(ARG_QT)
    list(APPEND libs test_support_qt Qt6::Test)
  else()
    list(APPEND libs GTest::gtest_main)
  endif()
  add_test_program(${target} "${test_sources}" "${libs}" ${ARG_QT} "${ARG_LABEL}"
                   "${ARG_WAITING}")
  foreach(src ${isolated_sources})
    get_filename_component(base ${src} NAME_WE)
    add_test_program(${target}_${base} "${src}" "${libs}" ${ARG_QT} "${ARG_LABEL}"
                     "${ARG_WAITING}")
  endforeach()
endfunction()

# The headers test code includes, precompiled for `target`; `qt` is true for
# widget test code. With clang every test target reuses one precompiled header
# of its kind (see add_header_holders): a header of their own for each took a
# tenth of the sanitized build.
function(precompile_test_headers target qt)
  if(TARGET test_headers)
    if(qt)
      target_precompile_headers(${target} REUSE_FROM test_headers_qt)
    else()
      target_precompile_headers(${target} REUSE_FROM test_headers)
    endif()
    return()
  endif()
  precompile_headers_where_they_pay(${target} <gtest/gtest.h> <gmock/gmock.h>
                                    ${PROJECT_STD_PRECOMPILED_HEADERS})
  if(qt)
    precompile_headers_where_they_pay(${target} <QtWidgets/QtWidgets> <QtTest/QTest>)
  endif()
endfunction()

# With clang, the targets that compile the shared precompiled headers once:
# library_headers (the standard headers) and test_headers (GoogleTest as
# well) at the libraries' and the test code's flags, and with the user
# interface library_headers_qt and test_headers_qt (Qt Widgets, and Qt Test for
# the tests). They carry only the definitions every user has, so that each can
# reuse them.
function(add_header_holders)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/header_holder.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles shared precompiled headers.\n")
  add_header_holder(library_headers "${source}" "" "" ${PROJECT_STD_PRECOMPILED_HEADERS})
  if(RERIDAVO_BUILD_UI)
    add_header_holder(library_headers_qt "${source}" "Qt6::Widgets" ""
                      ${PROJECT_STD_PRECOMPILED_HEADERS} ${PROJECT_QT_PRECOMPILED_HEADERS})
  endif()
  if(NOT RERIDAVO_BUILD_TESTS)
    return()
  endif()
  find_package(GTest REQUIRED)
  set(test_headers <gtest/gtest.h> <gmock/gmock.h> ${PROJECT_STD_PRECOMPILED_HEADERS})
  add_header_holder(test_headers "${source}" "GTest::gmock;GTest::gtest"
                    "${PROJECT_TEST_CODE_OPTIONS}" ${test_headers})
  if(RERIDAVO_BUILD_UI)
    add_header_holder(test_headers_qt "${source}" "GTest::gmock;GTest::gtest;Qt6::Widgets"
                      "${PROJECT_TEST_CODE_OPTIONS}" ${test_headers} <QtWidgets/QtWidgets>
                      <QtTest/QTest>)
    # Qt Test's headers without its definition, which the support libraries lack.
    target_include_directories(test_headers_qt PRIVATE
                               $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()

# One holder: `name` built from `source`, linked with `libs` for their
# include folders and definitions, compiled with `options`; the headers follow.
function(add_header_holder name source libs options)
  add_library(${name} STATIC ${source})
  target_link_libraries(${name} PRIVATE ${libs})
  target_compile_options(${name} PRIVATE ${options})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# One test program from `sources`, linked with `libs`; `qt` is true for widget
# tests; `label` (may be empty) tags its tests; the suites named in `waiting`
# take no core.
function(add_test_program target sources libs qt label waiting)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${libs} GTest::gmock GTest::gtest)
  target_compile_options(${target} PRIVATE ${PROJECT_TEST_CODE_OPTIONS})
  precompile_test_headers(${target} ${qt})
  if(qt)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  # Fixture files kept in the repository (golden beat lists), found from any build folder.
  target_compile_definitions(${target} PRIVATE
                             RERIDAVO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # CTest lists the program's suites when it runs (see SuiteTests.cmake).
  set(environment "QT_QPA_PLATFORM=offscreen;RERIDAVO_LOCALE_DIR=${PROJECT_BINARY_DIR}/locale")
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${suites_file}" CONTENT
       "include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
add_suite_tests([==[$<TARGET_FILE:${target}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                [==[${label}]==] [==[${environment}]==] [==[${waiting}]==]
                [==[${PROJECT_TEST_AT_WORK}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites_file}")
endfunction()
