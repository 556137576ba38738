# The include graph, written once. The game's targets are built from it and the
# `layering` test checks every #include "..." against it (check_layering.cmake).

# Top-level folders and the folders each may include from.
set(CITYBUS_LAYER_engine engine)
set(CITYBUS_LAYER_packages packages engine)
set(CITYBUS_LAYER_game game packages engine)
set(CITYBUS_LAYER_app app game packages engine)
set(CITYBUS_LAYER_tools tools game packages engine)
set(CITYBUS_LAYERS engine packages game app tools)

# The game's subsystems, bottom up, each with the ones it builds on directly;
# what those build on may be used too. Nothing may include a subsystem above
# it or beside it: a call upwards goes through an engine signal instead.
set(CITYBUS_GAME_SUBSYSTEMS core audio ads analytics vehicle cameras play frontend missions city retention promo)
set(CITYBUS_GAME_core)
set(CITYBUS_GAME_audio core)
set(CITYBUS_GAME_ads core)
set(CITYBUS_GAME_analytics core)
set(CITYBUS_GAME_vehicle audio ads analytics)
set(CITYBUS_GAME_cameras audio ads analytics)
set(CITYBUS_GAME_play vehicle cameras)
set(CITYBUS_GAME_frontend play)
set(CITYBUS_GAME_missions play)
set(CITYBUS_GAME_city play)
set(CITYBUS_GAME_retention play)
set(CITYBUS_GAME_promo play)

# citybus_game_reach(<subsystem> <out-var>): the subsystem and everything under it.
function(citybus_game_reach sub out)
  set(reach ${sub})
  foreach(dep ${CITYBUS_GAME_${sub}})
    citybus_game_reach(${dep} below)
    list(APPEND reach ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} ${reach} PARENT_SCOPE)
endfunction()
