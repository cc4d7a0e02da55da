# Runs the program GENERATOR (under Node's WASI through RUNNER when NODE is given: a
# WebAssembly build) and writes its standard output to OUTPUT, or nothing if it fails.
#   cmake -DGENERATOR=<program> [-DNODE=<node> -DRUNNER=<run_wasi.mjs>] -DOUTPUT=<file> -P <this>
if(NODE)
  set(command ${NODE} --no-warnings ${RUNNER} ${GENERATOR})
else()
  set(command ${GENERATOR})
endif()
execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
