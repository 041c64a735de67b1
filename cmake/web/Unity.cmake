# The browser build compiles each library's sources in batches (CMAKE_UNITY_BUILD, which ./fps web turns
# on): the engine's headers are most of each file's compile time, and CI builds all of this after the
# native tests. A file whose file-local names clash with a batch neighbour's compiles on its own; a new
# clash shows as a "redefinition" error in the web build only, and its file belongs on this list.
set(FPS_WEB_SEPARATE_SOURCES
  fps_engine_platform platform/engine/platform_services/application.cpp
  fps_game_combat game/combat/weapon.cpp
  fps_game_flow game/flow/stats_manager.cpp
  fps_runner_pilot app/runner/tank_pilot.cpp)
while(FPS_WEB_SEPARATE_SOURCES)
  list(POP_FRONT FPS_WEB_SEPARATE_SOURCES target file)
  set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endwhile()
