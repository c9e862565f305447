# Runs the gallery under Xvfb with --screenshot: it saves the picture and measures it, and
# exits with 1 when a measurement fails.
file(REMOVE ${OUTPUT})
# A real X server, not the offscreen platform the other tests use.
set(ENV{QT_QPA_PLATFORM} xcb)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" ${GALLERY} --screenshot ${OUTPUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the gallery failed its measurements or could not run: ${result}")
endif()
if(NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "no screenshot at ${OUTPUT}")
endif()
