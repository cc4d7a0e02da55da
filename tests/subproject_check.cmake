# mars_orbit inside another project, built with that project's -ffast-math. Run with
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch> -DRESULT_BITS=<result_bits>
#         -DPROGRAM=<mars_orbit> [-DCXX=<compiler>] [-DCXX_FLAGS=<flags>]
#         [-DSHARED=ON|OFF] -P subproject_check.cmake
# RESULT_BITS and PROGRAM come from an ordinary build. The check
#  - configures tests/subproject, which adds the project with add_subdirectory and fails
#    if the project defines more targets than the library;
#  - builds it again with the program and CXX_FLAGS plus -ffast-math in CMAKE_CXX_FLAGS,
#    and fails unless its result_bits and its program print the same bytes as those of
#    the ordinary build: the library and the console compile with IEEE arithmetic
#    whatever flags the parent project sets.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE_DIR WORK_DIR RESULT_BITS PROGRAM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "subproject_check: ${var} not given")
  endif()
endforeach()
set(options -DMARS_ORBIT_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release)
if(DEFINED CXX)
  list(APPEND options -DCMAKE_CXX_COMPILER=${CXX})
endif()
if(DEFINED SHARED)
  list(APPEND options -DBUILD_SHARED_LIBS=${SHARED})
endif()
set(parent "${SOURCE_DIR}/tests/subproject")

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${parent}" -B "${WORK_DIR}/library_only"
                        ${options} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${CMAKE_COMMAND} -S "${parent}" -B "${WORK_DIR}/fast_math"
                        ${options} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -ffast-math"
                        -DMARS_ORBIT_BUILD_PROGRAM=ON
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/fast_math" --parallel 2
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Fails unless the two files are the same, naming what they hold.
function(expect_same_file what file expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${file}" "${expected}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "subproject_check: with -ffast-math in the parent, ${what} differs: "
                        "${file} against ${expected}")
  endif()
endfunction()

execute_process(COMMAND "${RESULT_BITS}" OUTPUT_FILE "${WORK_DIR}/expected_bits.txt"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${WORK_DIR}/fast_math/result_bits"
                OUTPUT_FILE "${WORK_DIR}/fast_math_bits.txt" COMMAND_ERROR_IS_FATAL ANY)
expect_same_file("what the library returns" "${WORK_DIR}/fast_math_bits.txt"
                 "${WORK_DIR}/expected_bits.txt")

# Dates whose elements are NaN, infinite or ordinary, and lines without a number.
file(WRITE "${WORK_DIR}/dates.txt"
     "2451545\n-2451545.5\n3.5e7\n-3.5e7\n2e7\n1e300\n1e400\n-1e400\nnan\n\n.5e-3\n")
execute_process(COMMAND "${PROGRAM}" INPUT_FILE "${WORK_DIR}/dates.txt"
                OUTPUT_FILE "${WORK_DIR}/expected_report.txt" ERROR_QUIET)
execute_process(COMMAND "${WORK_DIR}/fast_math/mars_orbit/mars_orbit"
                INPUT_FILE "${WORK_DIR}/dates.txt"
                OUTPUT_FILE "${WORK_DIR}/fast_math_report.txt" ERROR_QUIET)
expect_same_file("the program's report" "${WORK_DIR}/fast_math_report.txt"
                 "${WORK_DIR}/expected_report.txt")
message(STATUS "subproject_check: the parent gets only the library, and -ffast-math changes no bit")
