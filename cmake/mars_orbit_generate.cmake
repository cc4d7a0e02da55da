# Runs the program GENERATOR and writes its standard output to OUTPUT, or nothing if it
# fails.
#   cmake -DGENERATOR=<program> -DOUTPUT=<file> -P <this>
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
