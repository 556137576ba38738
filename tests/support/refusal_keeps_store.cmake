# A refused autoplay leaves the stored mode and level as they were.
#   cmake -DCITYBUS=<exe> -DSAVE=<dir> -P refusal_keeps_store.cmake
file(MAKE_DIRECTORY ${SAVE})
function(citybus expect)
  execute_process(COMMAND ${CITYBUS} --quiet --save-dir ${SAVE} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL expect)
    message(FATAL_ERROR "citybus ${ARGN}: exit ${rc}, not ${expect}:\n${out}")
  endif()
endfunction()
file(WRITE ${SAVE}/setup.json "{\"steps\": [{\"store\": {\"Mode\": 0, \"CurrentLevel\": 2}}]}")
file(WRITE ${SAVE}/check.json "{\"steps\": [{\"expect\": {\"store\": \"CurrentLevel\", \"equals\": 2}}, {\"expect\": {\"store\": \"Mode\", \"equals\": 0}}]}")
citybus(0 --headless --fresh-save --scenario ${SAVE}/setup.json)
citybus(2 --autoplay --level 1000)
citybus(0 --headless --scenario ${SAVE}/check.json)
