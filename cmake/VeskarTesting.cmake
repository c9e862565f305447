# GoogleTest: the host build uses Debian's package; the mingw cross-build compiles Debian's
# GoogleTest sources (/usr/src/googletest) with the cross compiler.
if(CMAKE_CROSSCOMPILING)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  add_library(veskar_gtest_nomain INTERFACE)
  target_link_libraries(veskar_gtest_nomain INTERFACE gtest gmock)
  add_library(veskar_gtest INTERFACE)
  target_link_libraries(veskar_gtest INTERFACE gtest gmock gtest_main)
else()
  find_package(GTest REQUIRED)
  add_library(veskar_gtest_nomain INTERFACE)
  target_link_libraries(veskar_gtest_nomain INTERFACE GTest::gtest GTest::gmock)
  add_library(veskar_gtest INTERFACE)
  target_link_libraries(veskar_gtest INTERFACE GTest::gtest GTest::gmock GTest::gtest_main)
endif()
set(VESKAR_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VeskarTestGroups.cmake)

# The main of the Qt test programs (tests/support/TestMain.cpp), built once per kind of
# application object: "core" (QCoreApplication) or "gui" (QApplication).
function(_veskar_test_main kind)
  set(target veskar_test_main_${kind})
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE veskar_common PUBLIC veskar_gtest_nomain)
  if(kind STREQUAL "gui")
    target_compile_definitions(${target} PRIVATE VESKAR_TEST_GUI=1)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  elseif(kind STREQUAL "core")
    target_link_libraries(${target} PRIVATE Qt6::Core)
  else()
    message(FATAL_ERROR "veskar_add_gtest: APP is core or gui, not ${kind}")
  endif()
endfunction()

# Cases per CTest test: whole suites are put together until a group holds this many (see
# cmake/VeskarTestGroups.cmake).
set(VESKAR_TEST_GROUP_SIZE 60 CACHE STRING "GoogleTest cases run by one CTest test (one process)")

# veskar_add_gtest(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [APP core|gui] [NO_MAIN]
#                  [ALONE Suite.Case Suite.*] [WEB_ENGINE])
# One GoogleTest program per source folder, with tests/ on its include path (the fakes and the
# support kit). Its main: GoogleTest's own; with APP, one that first creates a QCoreApplication
# (core) or a QApplication (gui); with NO_MAIN, one of the program's sources.
# Its cases run in groups of whole suites, a process per group; the cases matching an ALONE
# pattern (GoogleTest filter syntax) each get a process of their own: those that end or crash
# the process, or change what a process can do only once.
# WEB_ENGINE: the program starts the real web engine (itself or in a program it runs). Under the
# sanitizers its cases run without AddressSanitizer's new/delete size check: the engine's own
# library frees objects with a size other than the one it allocated them with, which ends the
# process in the engine's start-up, before any of our code is reached. Every other check stays.
# In the cross-build the program runs under the emulator (Wine) as one test, since listing its
# cases would start Wine once more.
function(veskar_add_gtest name)
  cmake_parse_arguments(ARG "NO_MAIN;WEB_ENGINE" "APP" "SOURCES;LIBS;LABELS;ALONE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE veskar_common ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_APP)
    _veskar_test_main(${ARG_APP})
    target_link_libraries(${name} PRIVATE veskar_test_main_${ARG_APP})
  elseif(ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE veskar_gtest_nomain)
  else()
    target_link_libraries(${name} PRIVATE veskar_gtest)
  endif()
  target_compile_definitions(${name} PRIVATE VESKAR_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  else()
    # CTest lists the cases when it starts and adds the groups' tests.
    set(_environment)
    if(ARG_WEB_ENGINE AND VESKAR_SANITIZE)
      set(_environment "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
    endif()
    set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake)
    file(GENERATE OUTPUT ${_include} CONTENT "set(VESKAR_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(VESKAR_NAME [==[${name}]==])
set(VESKAR_ALONE [==[${ARG_ALONE}]==])
set(VESKAR_LABELS [==[${ARG_LABELS}]==])
set(VESKAR_ENVIRONMENT_MODIFICATION [==[${_environment}]==])
set(VESKAR_GROUP_SIZE ${VESKAR_TEST_GROUP_SIZE})
set(VESKAR_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${VESKAR_TEST_GROUPS_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
  endif()
endfunction()
