# Test and benchmark programs that start the development programs as peers: the program is built
# first and its path reaches the sources as a definition. Nothing happens when the peer is not
# part of this build, so a source checks the definition before it starts the peer.
include_guard(GLOBAL)

# VESKAR_STANDIN_CORE_EXECUTABLE: the stand-in core.
function(veskar_use_standin_core target)
  if(TARGET veskar_standin_core)
    add_dependencies(${target} veskar_standin_core)
    target_compile_definitions(${target} PRIVATE
      VESKAR_STANDIN_CORE_EXECUTABLE="$<TARGET_FILE:veskar_standin_core>")
  endif()
endfunction()

# VESKAR_DEV_PANEL_PROGRAM and VESKAR_DEV_PANEL_SEED: the development panel and its seed.
function(veskar_use_dev_panel target)
  if(TARGET veskar-dev-panel)
    add_dependencies(${target} veskar-dev-panel)
    target_compile_definitions(${target} PRIVATE
      VESKAR_DEV_PANEL_PROGRAM="$<TARGET_FILE:veskar-dev-panel>"
      VESKAR_DEV_PANEL_SEED="${CMAKE_SOURCE_DIR}/tools/dev-panel/seed.json")
  endif()
endfunction()
