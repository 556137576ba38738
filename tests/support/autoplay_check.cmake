# One autoplay run checked from outside: the save store is set up as the menu
# would leave it, the autopilot plays the level, and a scenario then reads the
# store: the coins the run reported were paid (the level's reward among them)
# and LevelsUnlocked moved on.
#   cmake -DCITYBUS=<exe> -DSAVE=<dir> -DMODE=0|1 -DLEVEL=<number from 1, career>
#         -DREWARD=<coins> -DUNLOCKED=<LevelsUnlocked after> [-DVEHICLE=<bus index>] -P autoplay_check.cmake
file(MAKE_DIRECTORY ${SAVE})
if(NOT DEFINED VEHICLE)
  set(VEHICLE 0)
endif()
if(MODE EQUAL 1)
  set(current 0)
  set(unlocked_before 0)
  set(which --mode 1)
else()
  math(EXPR current "${LEVEL} - 1")
  set(unlocked_before ${current})
  set(which --level ${LEVEL})
endif()

function(run_scenario name json)
  file(WRITE ${SAVE}/${name}.json "${json}")
  execute_process(COMMAND ${CITYBUS} --headless --quiet --save-dir ${SAVE} --scenario ${SAVE}/${name}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} scenario failed (exit ${rc}):\n${out}")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E remove -f ${SAVE}/save.db ${SAVE}/save.db-wal ${SAVE}/save.db-shm)
run_scenario(setup "{\"steps\": [{\"store\": {\"Mode\": ${MODE}, \"CurrentLevel\": ${current}, \"LevelsUnlocked\": ${unlocked_before}, \"CurrentVehicle\": ${VEHICLE}, \"Coins\": 0}}]}")

execute_process(COMMAND ${CITYBUS} --autoplay ${which} --quiet --save-dir ${SAVE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the autoplay ended with exit ${rc}, not 0")
endif()
if(NOT out MATCHES "level complete, reward ${REWARD},")
  message(FATAL_ERROR "no 'level complete' line with the reward ${REWARD}")
endif()

# Every coin line says what it added; the store must hold their sum.
string(REGEX MATCHALL "s  coins [0-9]+ \\([+-][0-9]+\\)" lines "${out}")
set(paid 0)
set(reward_paid FALSE)
foreach(l ${lines})
  string(REGEX REPLACE ".*\\(\\+?(-?[0-9]+)\\)" "\\1" d "${l}")
  math(EXPR paid "${paid} + ${d}")
  if(d EQUAL REWARD)
    set(reward_paid TRUE)
  endif()
endforeach()
if(NOT reward_paid)
  message(FATAL_ERROR "no coin line paid the reward ${REWARD}")
endif()
run_scenario(check "{\"steps\": [{\"expect\": {\"store\": \"Coins\", \"equals\": ${paid}}}, {\"expect\": {\"store\": \"LevelsUnlocked\", \"equals\": ${UNLOCKED}}}]}")
message("store: Coins ${paid}, LevelsUnlocked ${UNLOCKED}")
