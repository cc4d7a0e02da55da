# The static library inside a shared object. Run with
#   cmake -DLIBRARY=<libmars_orbit.a> -DINCLUDE_DIR=<public headers> -DSOURCE_DIR=<this
#         directory's shared_object/> -DWORK_DIR=<scratch> -DCXX=<compiler>
#         [-DCXX_FLAGS=<flags of the build>] -P shared_object_check.cmake
# It links the library into a plug-in with -shared, as a Python extension or an
# application's plug-in is built, then builds a program that loads the plug-in with dlopen
# and calls it, and checks what the program prints.
cmake_minimum_required(VERSION 3.25)
foreach(var LIBRARY INCLUDE_DIR SOURCE_DIR WORK_DIR CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "shared_object_check: ${var} not given")
  endif()
endforeach()
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
get_filename_component(library_dir "${LIBRARY}" DIRECTORY)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# -z defs: every symbol the plug-in uses must be resolved when it is linked. The run path
# finds the library should it be a shared one.
execute_process(COMMAND "${CXX}" ${flags} -std=c++20 -O2 -fPIC -shared
                        "-I${INCLUDE_DIR}" "${SOURCE_DIR}/plugin.cpp" "${LIBRARY}"
                        -Wl,-z,defs "-Wl,-rpath,${library_dir}" -o "${WORK_DIR}/plugin.so"
                RESULT_VARIABLE failed ERROR_VARIABLE messages)
if(failed)
  message(FATAL_ERROR "shared_object_check: the library does not link into a shared object:\n"
                      "${messages}")
endif()
execute_process(COMMAND "${CXX}" ${flags} -std=c++20 -O2 "-I${INCLUDE_DIR}"
                        "${SOURCE_DIR}/loader.cpp" -ldl -o "${WORK_DIR}/loader"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${WORK_DIR}/loader" "${WORK_DIR}/plugin.so"
                OUTPUT_VARIABLE output RESULT_VARIABLE failed)
set(expected "inclination at J2000: 1.84982\none by one and in a batch agree on 7 of 7 dates\n")
if(failed OR NOT output STREQUAL expected)
  message(FATAL_ERROR "shared_object_check: the loaded plug-in printed\n${output}"
                      "(status ${failed}) instead of\n${expected}")
endif()
