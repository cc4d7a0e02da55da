# The installed package, as another project sees it. Run with
#   cmake -DBUILD_DIR=<built tree> -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch>
#         [-DCXX=<compiler>] [-DCXX_FLAGS=<flags>] -P install_check.cmake
# It installs BUILD_DIR into WORK_DIR/prefix, checks the installed files, builds the
# consumer in examples/ against the prefix with find_package and runs it, builds the same
# consumer by hand from pkg-config's flags, and runs the installed program once.
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_check: ${var} not given")
  endif()
endforeach()
set(prefix "${WORK_DIR}/prefix")
set(expected_table "${SOURCE_DIR}/tests/data/elements_table_default.csv")
set(expected_sky_table "${SOURCE_DIR}/tests/data/sky_table_default.csv")
set(compiler_option "")
if(DEFINED CXX)
  set(compiler_option "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
# The consumer is built with the same compiler flags as the library (a standard library
# or a target chosen there: -stdlib=libc++, -m32).
set(flags_option "")
if(DEFINED CXX_FLAGS)
  set(flags_option "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
endif()

# Runs program with no arguments and fails unless its output is the expected table
# (expected_table, or the file given after it).
function(expect_default_table program)
  set(expected "${expected_table}")
  if(ARGC GREATER 1)
    set(expected "${ARGV1}")
  endif()
  execute_process(COMMAND "${program}" OUTPUT_FILE "${program}.csv" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${program}.csv" "${expected}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "install_check: the table ${program}.csv differs from ${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# lib/ or lib64/ or lib/<multiarch>/, whichever GNUInstallDirs chose.
file(GLOB_RECURSE config_files "${prefix}/*/mars_orbitConfig.cmake")
file(GLOB_RECURSE pc_files "${prefix}/*/mars_orbit.pc")
file(GLOB_RECURSE libraries "${prefix}/*/libmars_orbit.*")
file(GLOB_RECURSE sky_libraries "${prefix}/*/libmars_orbit_sky.*")
file(GLOB_RECURSE sky_pc_files "${prefix}/*/mars_orbit_sky.pc")
foreach(list config_files pc_files libraries sky_libraries sky_pc_files)
  if(NOT ${list})
    message(FATAL_ERROR "install_check: nothing installed for ${list} under ${prefix}")
  endif()
endforeach()
foreach(file bin/mars_orbit include/mars_orbit/mars_elements.hpp
             include/mars_orbit/positions.hpp include/mars_orbit/sky.hpp
             include/mars_orbit/utc.hpp share/man/man1/mars_orbit.1)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "install_check: ${file} not installed")
  endif()
endforeach()
get_filename_component(config_dir "${config_files}" DIRECTORY)
if(NOT EXISTS "${config_dir}/mars_orbitConfigVersion.cmake")
  message(FATAL_ERROR "install_check: no version file beside ${config_files}")
endif()

# A consumer found through the CMake package.
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples" -B "${WORK_DIR}/example"
                        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${prefix}"
                        ${compiler_option} ${flags_option}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/example"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
expect_default_table("${WORK_DIR}/example/elements_table")
expect_default_table("${WORK_DIR}/example/sky_table" "${expected_sky_table}")
execute_process(COMMAND "${WORK_DIR}/example/elements_table" 2451545 2451500 10
                RESULT_VARIABLE bad_range_status OUTPUT_QUIET ERROR_QUIET)
if(NOT bad_range_status EQUAL 2)
  message(FATAL_ERROR "install_check: a reversed range gave status ${bad_range_status}, not 2")
endif()

# The same consumer from pkg-config's flags, where pkg-config is there.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG AND DEFINED CXX)
  get_filename_component(pc_dir "${pc_files}" DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}"
                          ${PKG_CONFIG} --cflags --libs mars_orbit
                  OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  # A shared library outside the loader's search path needs a run path, as it would
  # for any user of such a prefix.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}"
                          ${PKG_CONFIG} --variable=libdir mars_orbit
                  OUTPUT_VARIABLE pc_libdir OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  execute_process(COMMAND ${CXX} -std=c++20 ${cxx_flags}
                          "${SOURCE_DIR}/examples/elements_table.cpp"
                          ${pc_flags} "-Wl,-rpath,${pc_libdir}" -o "${WORK_DIR}/elements_table_pc"
                  COMMAND_ERROR_IS_FATAL ANY)
  expect_default_table("${WORK_DIR}/elements_table_pc")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}"
                          ${PKG_CONFIG} --cflags --libs mars_orbit_sky
                  OUTPUT_VARIABLE sky_pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(sky_pc_flags UNIX_COMMAND "${sky_pc_flags}")
  execute_process(COMMAND ${CXX} -std=c++20 ${cxx_flags}
                          "${SOURCE_DIR}/examples/sky_table.cpp"
                          ${sky_pc_flags} "-Wl,-rpath,${pc_libdir}" -o "${WORK_DIR}/sky_table_pc"
                  COMMAND_ERROR_IS_FATAL ANY)
  expect_default_table("${WORK_DIR}/sky_table_pc" "${expected_sky_table}")
else()
  message(STATUS "install_check: pkg-config or CXX missing; pkg-config build skipped")
endif()

# The installed program itself.
file(WRITE "${WORK_DIR}/date.txt" "2451545\n")
execute_process(COMMAND "${prefix}/bin/mars_orbit" INPUT_FILE "${WORK_DIR}/date.txt"
                OUTPUT_VARIABLE report COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${report}" "Semimajor axis 1.5236790\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "install_check: the installed mars_orbit printed:\n${report}")
endif()
message(STATUS "install_check: installed package, consumer and program all work")
