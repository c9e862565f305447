# Settings every target links through the interface target veskar_common.
set(VESKAR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wold-style-cast -Wcast-qual)
# Qt's strict modes: no implicit text conversions from or to 8-bit strings, no narrowing
# arguments in signal connections, nothing deprecated before 6.4.
set(VESKAR_QT_DEFINES QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_DISABLE_DEPRECATED_BEFORE=0x060400 QT_USE_QSTRINGBUILDER)
add_library(veskar_common INTERFACE)
target_compile_features(veskar_common INTERFACE cxx_std_20)
target_compile_options(veskar_common INTERFACE ${VESKAR_WARNINGS} $<$<BOOL:${VESKAR_WERROR}>:-Werror>)
target_compile_definitions(veskar_common INTERFACE ${VESKAR_QT_DEFINES} $<$<BOOL:${VESKAR_DEV}>:VESKAR_DEV=1>)
# The syntax-only check of the Windows Qt sources (scripts/check-windows-qt.sh) compiles
# outside CMake; it reads the same warnings and defines from this file, one per line.
list(TRANSFORM VESKAR_QT_DEFINES PREPEND -D OUTPUT_VARIABLE _defines)
string(REPLACE ";" "\n" _flags "${VESKAR_WARNINGS};${_defines}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/veskar-common-flags.txt CONTENT "${_flags}\n" @ONLY)

# AddressSanitizer and UndefinedBehaviorSanitizer on every target (scripts/test.sh --sanitize).
if(VESKAR_SANITIZE)
  target_compile_options(veskar_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  # GCC's flow analysis misreads the instrumented code (std::regex, for one); the plain build
  # still checks this warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(veskar_common INTERFACE -Wno-maybe-uninitialized)
  endif()
  target_link_options(veskar_common INTERFACE -fsanitize=address,undefined)
endif()

# Each function and datum in a section of its own, and the linker drops those nothing uses: the
# programs carry a fifth less code, which they load and keep resident.
if(NOT WIN32 AND NOT APPLE AND NOT VESKAR_FUZZ AND NOT VESKAR_SANITIZE)
  target_compile_options(veskar_common INTERFACE -ffunction-sections -fdata-sections)
  target_link_options(veskar_common INTERFACE -Wl,--gc-sections)
  # The code that runs from start to the signed-in window at rest is laid out side by side
  # (scripts/startup-symbols.sh records it): the kernel maps a program's code in blocks around
  # each page touched, so code spread over the whole program kept nearly all of it resident.
  # Only LLVM's linker takes a list of functions; without it the layout is the default one.
  find_program(VESKAR_LLD NAMES ld.lld-15 ld.lld)
  if(VESKAR_LLD)
    # GCC looks for the linker under the name ld.lld; a versioned one is reached through a link
    # of that name in a folder of the build, which -B puts first.
    set(_lld_dir ${CMAKE_BINARY_DIR}/linker)
    file(MAKE_DIRECTORY ${_lld_dir})
    file(CREATE_LINK ${VESKAR_LLD} ${_lld_dir}/ld.lld SYMBOLIC)
    set(VESKAR_STARTUP_SYMBOLS ${CMAKE_CURRENT_LIST_DIR}/startup-symbols.txt)
    target_link_options(veskar_common INTERFACE -B${_lld_dir}/ -fuse-ld=lld
      "LINKER:--symbol-ordering-file=${VESKAR_STARTUP_SYMBOLS}" "LINKER:--no-warn-symbol-ordering")
    set_property(TARGET veskar_common APPEND PROPERTY INTERFACE_LINK_DEPENDS ${VESKAR_STARTUP_SYMBOLS})
    # From version 15 on it also packs the relative relocations (the loader reads a few
    # kilobytes instead of a few hundred; the C library reads them from 2.36 on, Debian 12's).
    execute_process(COMMAND ${VESKAR_LLD} --version OUTPUT_VARIABLE _lld_version ERROR_QUIET)
    if(_lld_version MATCHES "LLD ([0-9]+)" AND CMAKE_MATCH_1 GREATER_EQUAL 15)
      target_link_options(veskar_common INTERFACE "LINKER:-z,pack-relative-relocs")
    endif()
  else()
    message(STATUS "ld.lld not found: programs are linked without the start-up code layout")
  endif()
endif()

if(WIN32)
  # Wine and a bare Windows have no mingw runtime DLLs: link the runtime in.
  target_link_options(veskar_common INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(veskar_common INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0A00)
endif()

# Adds a folder when it has a CMakeLists.txt (areas land one by one).
function(veskar_add_optional_subdirectory dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# Header-only libraries the Qt-free code uses. In the mingw cross-build the host's
# /usr/include cannot be put on the include path (it would shadow the Windows headers), so
# only these libraries are exposed through a folder of links.
add_library(veskar_header_libs INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_host_headers})
  foreach(lib boost nlohmann)
    if(NOT EXISTS ${_host_headers}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${_host_headers}/${lib} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(veskar_header_libs SYSTEM INTERFACE ${_host_headers})
else()
  find_package(nlohmann_json 3.11 REQUIRED)
  find_package(Boost 1.74 REQUIRED)
  target_link_libraries(veskar_header_libs INTERFACE nlohmann_json::nlohmann_json Boost::headers)
endif()
