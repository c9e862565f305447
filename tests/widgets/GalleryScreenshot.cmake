# Runs the gallery under Xvfb with --screenshot and checks that a real picture was written.
file(REMOVE ${OUTPUT})
# A real X server, not the offscreen platform the other tests use.
set(ENV{QT_QPA_PLATFORM} xcb)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" ${GALLERY} --screenshot ${OUTPUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the gallery failed: ${result}")
endif()
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "no screenshot at ${OUTPUT}")
endif()
file(SIZE ${OUTPUT} size)
file(READ ${OUTPUT} signature LIMIT 8 HEX)
if(size LESS 20000 OR NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG picture of the gallery (${size} bytes)")
endif()
