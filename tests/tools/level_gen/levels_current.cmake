# Regenerates every level template into OUT and compares them with the
# committed ones under DATA: the templates must be current and the tool
# deterministic.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} ${LEVEL_GEN} --data ${DATA} --out ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level_gen failed (${rc})")
endif()
file(GLOB made RELATIVE ${OUT} ${OUT}/*.json)
set(stale "")
foreach(f ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${f} ${DATA}/resources/Levels/${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    list(APPEND stale resources/Levels/${f})
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "stale, run tools/level_gen/level_gen.py --data data: ${stale}")
endif()
