# Writes the SHA-256 of INPUT as a header for the test builds (only when it changed, so an
# unchanged test core rebuilds nothing).
file(SHA256 "${INPUT}" digest)
set(content "// Generated: SHA-256 of the test core.\n#pragma once\n#define VESKAR_TEST_CORE_SHA256 \"${digest}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
