# Texts one build of the application and the helper service are branded with. They are
# written into one generated header (src/brand) that both deliverables read, so the two can
# never disagree on the service name, port and tag. An empty text makes the getters fall
# back to a value derived from the brand word.
set(VESKAR_BRAND_WORD "tolmir" CACHE STRING "Brand word: names, ports and preference keys derive from it")
set(VESKAR_DATA_DIR_SUFFIX "" CACHE STRING "Suffix of the data folder (empty: the brand word)")
set(VESKAR_BINARY_NAME "" CACHE STRING "Executable base name (empty: the brand word)")
set(VESKAR_MIXED_PORT "16780" CACHE STRING "Port of the core's mixed HTTP/SOCKS listener")
set(VESKAR_DNS_PORT "16782" CACHE STRING "Port of the core's DNS listener")
set(VESKAR_HELPER_PORT "16783" CACHE STRING "Loopback port of the helper service")
set(VESKAR_HELPER_TAG "2024125-tolmir" CACHE STRING "Tag the helper service answers ping with when it has no core digest")
set(VESKAR_CORE_SHA256 "" CACHE STRING "SHA-256 (64 lower-case hex digits) of the core the helper service may start; empty refuses every start")
set(VESKAR_DEV_PANEL_PORT "18780" CACHE STRING "Port of the development panel's remote-configuration route in the development flavour")
if(VESKAR_DEV)
  set(_sources "http://127.0.0.1:${VESKAR_DEV_PANEL_PORT}/encrypt.json")
else()
  set(_sources "cfg.veskar.net,https://config.veskar.net/encrypt.json")
endif()
set(VESKAR_CONFIG_SOURCES "${_sources}" CACHE STRING "Remote-configuration sources: DNS names (TXT records) or https addresses, comma separated")

# The log-access password. Only its salted SHA-256 goes into the program, so the text cannot be
# read out of it; it deters casual changes only (see README).
set(VESKAR_LOG_PASSWORD "Vk7LogView" CACHE STRING "Log-access password: ten letters and digits")
set(VESKAR_LOG_PASSWORD_SALT "veskar-log-access-1" CACHE STRING "Salt of the log-access password's hash")
if(NOT VESKAR_LOG_PASSWORD MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "VESKAR_LOG_PASSWORD must be letters and digits")
endif()
if(NOT VESKAR_LOG_PASSWORD_SALT MATCHES "^[A-Za-z0-9._-]+$")
  message(FATAL_ERROR "VESKAR_LOG_PASSWORD_SALT must be letters, digits, '.', '_' or '-'")
endif()
string(SHA256 VESKAR_LOG_PASSWORD_SHA256 "${VESKAR_LOG_PASSWORD_SALT}${VESKAR_LOG_PASSWORD}")

# The web page the about page's project and core links open.
set(VESKAR_PROJECT_URL "https://www.veskar.net" CACHE STRING "Project web page (https)")
if(NOT VESKAR_PROJECT_URL MATCHES "^https://[^\" ]+$")
  message(FATAL_ERROR "VESKAR_PROJECT_URL must be an https address")
endif()

# Plain http is accepted only for loopback addresses.
string(REPLACE "," ";" _source_list "${VESKAR_CONFIG_SOURCES}")
foreach(_source IN LISTS _source_list)
  string(STRIP "${_source}" _source)
  if(_source MATCHES "^http://" AND NOT _source MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?(/|$)")
    message(FATAL_ERROR "Configuration source ${_source}: plain http is allowed only on loopback")
  endif()
endforeach()
