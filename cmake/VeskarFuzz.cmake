# Fuzzing build: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer over every
# library the fuzz targets link, so a fault anywhere below a target is caught. It needs clang
# and a build folder of its own (scripts/fuzz.sh configures one).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VESKAR_FUZZ needs clang with libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++-14")
endif()
set(VESKAR_SANITIZERS address,undefined)
# A finding's stack trace needs only functions, files and lines: line tables are enough, and
# much quicker to compile than full debug information. -O1 is the sanitizers' own advice (fast
# enough to run, exact stack traces) and compiles a good deal quicker than -O2.
foreach(lang C CXX)
  foreach(config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
  endforeach()
  string(REGEX REPLACE "(^| )-O[0-9s]( |$)" " -O1 " CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
endforeach()
# The indirect-call type check ("function") is left out: clang 14 cannot compile it into
# coroutines (it fails with "Cannot represent a difference across sections").
add_compile_options(-fsanitize=${VESKAR_SANITIZERS},fuzzer-no-link -fno-sanitize=function
  -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=${VESKAR_SANITIZERS})

# veskar_add_fuzzer(name SOURCES a.cpp LIBS lib1 lib2): one libFuzzer program in bin/, built
# by the target "fuzzers"; its seed corpus is fuzz/corpus/<name>.
function(veskar_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE veskar_common ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
endfunction()
