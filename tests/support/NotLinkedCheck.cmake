# Fails when PROGRAM needs, directly or through the libraries it needs, a shared library whose
# name starts with one of LIBRARIES ("|" between the names): such a library is loaded and
# relocated at every start of the program. Run with cmake -DPROGRAM=... -DLIBRARIES=... -P.
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "${PROGRAM} is not built")
endif()
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE needed ERROR_VARIABLE why RESULT_VARIABLE result)
# The C library is in every program's list: without it the list was not read.
if(NOT result EQUAL 0 OR NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "Could not list the libraries ${PROGRAM} needs: ${why}")
endif()
string(REPLACE "|" ";" libraries "${LIBRARIES}")
string(REPLACE "\n" ";" lines "${needed}")
set(found)
foreach(line IN LISTS lines)
  # "\tlibname.so.1 => /path/libname.so.1 (0x...)": the first word is the library's name.
  string(REGEX MATCH "^[ \t]*([^ \t]+)" _ "${line}")
  set(name "${CMAKE_MATCH_1}")
  foreach(library IN LISTS libraries)
    if(name MATCHES "^${library}")
      list(APPEND found ${name})
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} needs at start: ${found}")
endif()
message(STATUS "${PROGRAM} needs none of: ${LIBRARIES}")
