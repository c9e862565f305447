# Resolves the gateway key as a configuration would: cmake -DKEY=.. -DBUILD_TYPE=.. -DDEVELOPMENT=..
# -P GatewayKeyCheck.cmake prints "key: <key>" or stops with the refusal.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/../../cmake)
# The module is included once per configuration, from whichever folder asks first; another
# folder's call must not depend on variables of that first scope.
function(include_elsewhere)
  include(VeskarGatewayKey)
endfunction()
include_elsewhere()
include(VeskarGatewayKey)
veskar_resolve_gateway_key(key KEY "${KEY}" BUILD_TYPE "${BUILD_TYPE}" DEVELOPMENT "${DEVELOPMENT}")
message(STATUS "key: ${key}")
