# Run by CTest when it starts (a TEST_INCLUDE_FILES script written by veskar_add_gtest): lists the
# cases of one GoogleTest program and adds its CTest tests. The cases run in a few processes
# instead of one each, since every process loads Qt, the fonts and the platform plugin again:
#  - whole suites, in the program's order, are put together until a group holds at least
#    VESKAR_GROUP_SIZE cases; each group is one test, `<program>` alone or `<program>/<n>`;
#  - the cases matching VESKAR_ALONE (GoogleTest filter patterns) keep a process of their own,
#    each its own test `<program>.<Suite>.<Case>`: the ones that end or crash the process or
#    change what a process has only once.
# GoogleTest's own output names every case that fails ("[  FAILED  ] Suite.Case") and the one
# that was running when a group crashed or timed out (its last "[ RUN      ]" line).
# Inputs: VESKAR_PROGRAM, VESKAR_NAME, VESKAR_ALONE, VESKAR_GROUP_SIZE, VESKAR_LABELS,
# VESKAR_ENVIRONMENT_MODIFICATION, VESKAR_WORKING_DIRECTORY.

if(NOT EXISTS "${VESKAR_PROGRAM}")
  # Not built (yet): one test that fails saying so, as GoogleTest's own discovery does.
  add_test("${VESKAR_NAME}_NOT_BUILT" "${VESKAR_PROGRAM}")
  return()
endif()

# The listing is kept beside the program and made again only when the program changed.
set(_listing "${VESKAR_PROGRAM}.cases")
if(NOT EXISTS "${_listing}" OR "${VESKAR_PROGRAM}" IS_NEWER_THAN "${_listing}")
  if("$ENV{QT_QPA_PLATFORM}" STREQUAL "")
    set(ENV{QT_QPA_PLATFORM} offscreen)
  endif()
  execute_process(COMMAND "${VESKAR_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${VESKAR_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE _output ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 120)
  if(NOT _result EQUAL 0)
    message(WARNING "${VESKAR_PROGRAM} --gtest_list_tests failed (${_result}):\n${_output}\n${_errors}")
    add_test("${VESKAR_NAME}_NOT_LISTED" "${VESKAR_PROGRAM}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${_listing}" "${_output}")
else()
  file(READ "${_listing}" _output)
endif()

# The filter patterns as regular expressions over "Suite.Case".
set(_alone_res)
foreach(_pattern IN LISTS VESKAR_ALONE)
  string(REGEX REPLACE "([][.+^$()|\\\\{}])" "\\\\\\1" _re "${_pattern}")
  string(REPLACE "*" ".*" _re "${_re}")
  string(REPLACE "?" "." _re "${_re}")
  list(APPEND _alone_res "^${_re}$")
endforeach()

# --gtest_list_tests prints each suite at the start of a line ("Suite." or "Suite.  # TypeParam
# = ..."), then its cases indented by two spaces ("  Case" or "  Case/0  # GetParam() = ...").
string(REPLACE ";" "\\;" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_suites)
set(_suite)
set(_alone)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^  ([^ ]+)")
    set(_case "${CMAKE_MATCH_1}")
    if(NOT _suite OR _case MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(_name "${_suite}.${_case}")
    set(_is_alone FALSE)
    foreach(_re IN LISTS _alone_res)
      if(_name MATCHES "${_re}")
        set(_is_alone TRUE)
      endif()
    endforeach()
    if(_is_alone)
      list(APPEND _alone "${_name}")
    else()
      math(EXPR _count_${_suite_index} "${_count_${_suite_index}} + 1")
    endif()
  elseif(_line MATCHES "^([^ ]+)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    list(LENGTH _suites _suite_index)
    list(APPEND _suites "${_suite}")
    set(_count_${_suite_index} 0)
  endif()
endforeach()

# Properties every test of the program gets; the time allowed grows with the cases run.
function(_veskar_group_properties test cases)
  math(EXPR _timeout "300 + 30 * ${cases}")
  set_tests_properties("${test}" PROPERTIES TIMEOUT ${_timeout} WORKING_DIRECTORY "${VESKAR_WORKING_DIRECTORY}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(VESKAR_LABELS)
    set_tests_properties("${test}" PROPERTIES LABELS "${VESKAR_LABELS}")
  endif()
  if(VESKAR_ENVIRONMENT_MODIFICATION)
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT_MODIFICATION "${VESKAR_ENVIRONMENT_MODIFICATION}")
  endif()
endfunction()

# The groups: whole suites until a group holds VESKAR_GROUP_SIZE cases.
set(_groups)
set(_group)
set(_group_count 0)
set(_index 0)
foreach(_suite IN LISTS _suites)
  if(_count_${_index} GREATER 0)
    list(APPEND _group "${_suite}.*")
    math(EXPR _group_count "${_group_count} + ${_count_${_index}}")
    if(_group_count GREATER_EQUAL VESKAR_GROUP_SIZE)
      string(REPLACE ";" ":" _filter "${_group}")
      list(APPEND _groups "${_group_count}|${_filter}")
      set(_group)
      set(_group_count 0)
    endif()
  endif()
  math(EXPR _index "${_index} + 1")
endforeach()
if(_group)
  string(REPLACE ";" ":" _filter "${_group}")
  list(APPEND _groups "${_group_count}|${_filter}")
endif()

# The cases that run alone are left out of every group.
set(_exclude)
if(_alone)
  string(REPLACE ";" ":" _exclude "${_alone}")
  set(_exclude "-${_exclude}")
endif()

list(LENGTH _groups _group_total)
set(_number 0)
foreach(_entry IN LISTS _groups)
  math(EXPR _number "${_number} + 1")
  string(REGEX MATCH "^([0-9]+)\\|(.*)$" _ignored "${_entry}")
  set(_cases "${CMAKE_MATCH_1}")
  set(_filter "${CMAKE_MATCH_2}")
  if(_group_total EQUAL 1)
    # One group is the whole program: no list of suites needed.
    set(_test "${VESKAR_NAME}")
    set(_filter "*${_exclude}")
  else()
    set(_test "${VESKAR_NAME}/${_number}")
    set(_filter "${_filter}${_exclude}")
  endif()
  add_test("${_test}" "${VESKAR_PROGRAM}" "--gtest_filter=${_filter}")
  _veskar_group_properties("${_test}" ${_cases})
endforeach()

foreach(_name IN LISTS _alone)
  set(_test "${VESKAR_NAME}.${_name}")
  add_test("${_test}" "${VESKAR_PROGRAM}" "--gtest_filter=${_name}")
  _veskar_group_properties("${_test}" 1)
endforeach()
