# The gateway master key of the panel client (and of the development panel, which must hold
# the same one). A development key stands in when none is given, except in a release build:
# a shipped build carrying the key committed here would let anyone who read this file seal
# panel requests. A release build takes the development key only when it is given explicitly.
include_guard(GLOBAL)

# veskar_resolve_gateway_key(<out> KEY <given key or empty> BUILD_TYPE <type> DEVELOPMENT <bool>)
# Sets <out> to the key the build uses, or stops the configuration.
function(veskar_resolve_gateway_key out)
  cmake_parse_arguments(ARG "" "KEY;BUILD_TYPE;DEVELOPMENT" "" ${ARGN})
  set(key "${ARG_KEY}")
  if(key STREQUAL "")
    string(TOLOWER "${ARG_BUILD_TYPE}" type)
    if((type STREQUAL "release" OR type STREQUAL "minsizerel") AND NOT ARG_DEVELOPMENT)
      message(FATAL_ERROR "A release build needs the panel's gateway master key: configure with "
        "-DVESKAR_GATEWAY_MASTER_KEY=<43 characters of unpadded Base64url>. The development key "
        "committed with the sources is used only when it is given explicitly.")
    endif()
    set(key "dmVza2FyLWRldmVsb3BtZW50LWdhdGV3YXkta2V5ISE")
  endif()
  string(LENGTH "${key}" length)
  if(NOT length EQUAL 43 OR NOT key MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "VESKAR_GATEWAY_MASTER_KEY must be 43 characters of unpadded Base64url")
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

# The key of this build from the cache setting VESKAR_GATEWAY_MASTER_KEY.
function(veskar_gateway_master_key out)
  set(VESKAR_GATEWAY_MASTER_KEY "" CACHE STRING
    "Gateway master key (43 characters of unpadded Base64url text, 32 bytes); empty: the development key, refused in release builds")
  veskar_resolve_gateway_key(key KEY "${VESKAR_GATEWAY_MASTER_KEY}" BUILD_TYPE "${CMAKE_BUILD_TYPE}"
    DEVELOPMENT "${VESKAR_DEV}")
  set(${out} "${key}" PARENT_SCOPE)
endfunction()
