# Records an autopilot run and plays the record back: both must print the
# same game events, line for line, and the level must be completed. A second
# autopilot run on the same seed must drive the same, frame for frame.
#   cmake -DCITYBUS=<exe> -DSAVE=<dir> -DLEVEL=<number from 1> -P replay_check.cmake
file(MAKE_DIRECTORY ${SAVE})
set(record ${SAVE}/run.rec)
function(play label)
  execute_process(COMMAND ${CITYBUS} --quiet --save-dir ${SAVE} --fresh-save --level ${LEVEL} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${label} ended with exit ${rc}:\n${out}")
  endif()
  # The event lines: game time, then what happened.
  string(REGEX MATCHALL "[0-9]+\\.[0-9]+ s  [^\n]*" events "${out}")
  set(${label} "${events}" PARENT_SCOPE)
endfunction()
play(recorded --autoplay --record ${record})
play(replayed --replay ${record})
play(again --autoplay --record ${SAVE}/again.rec)
list(LENGTH recorded n)
if(n LESS 3 OR NOT recorded MATCHES "level complete")
  message(FATAL_ERROR "the recorded run did not complete its level:\n${recorded}")
endif()
if(NOT recorded STREQUAL replayed)
  string(REPLACE ";" "\n" a "${recorded}")
  string(REPLACE ";" "\n" b "${replayed}")
  message(FATAL_ERROR "the replay's events differ.\nrecorded:\n${a}\nreplayed:\n${b}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${record} ${SAVE}/again.rec RESULT_VARIABLE differ)
if(differ OR NOT recorded STREQUAL again)
  message(FATAL_ERROR "two autopilot runs on the same seed drove differently")
endif()
message("${n} events, the same in the replay and in a second run")
