# The symbols a shared build of the library exports. Run with
#   cmake -DNM=<nm> -DLIBRARY=<shared library> -DHEADERS=<dir of mars_orbit/*.hpp>[|<dir>...]
#         -P exported_symbols.cmake
# It fails unless
#  - every function declared at namespace scope in the public headers carries
#    MARS_ORBIT_API, and
#  - the library defines, among its dynamic symbols, exactly those functions
#    (mars_orbit::<name>(...), every overload) and nothing else: no internal function, no
#    table, no per-thread storage, nothing of the standard library (the few symbols a
#    linker puts into every shared object aside).
cmake_minimum_required(VERSION 3.25)
foreach(var NM LIBRARY HEADERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "exported_symbols: ${var} not given")
  endif()
endforeach()

# Sets out to the list of the lines of text. Brackets become parentheses and semicolons
# commas, which a CMake list would otherwise take for its own syntax.
function(lines_of text out)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The public functions, from their declarations. A declaration starts at the beginning of
# a line; its continuation lines are indented.
string(REPLACE "|" ";" header_dirs "${HEADERS}")
set(headers "")
foreach(dir IN LISTS header_dirs)
  file(GLOB dir_headers "${dir}/mars_orbit/*.hpp")
  list(APPEND headers ${dir_headers})
endforeach()
set(public_names "")
set(unmarked "")
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  lines_of("${text}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^MARS_ORBIT_API [^(]*[ &*]([A-Za-z_][A-Za-z_0-9]*)\\(")
      list(APPEND public_names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[A-Za-z_].*\\(" AND
           NOT line MATCHES "^(inline|constexpr|consteval|template|namespace|struct|enum|class|using|static_assert)[ (<]")
      list(APPEND unmarked "${header}: ${line}")
    endif()
  endforeach()
endforeach()
if(unmarked)
  list(JOIN unmarked "\n  " text)
  message(FATAL_ERROR "exported_symbols: public declarations without MARS_ORBIT_API:\n  ${text}")
endif()
if(NOT public_names)
  message(FATAL_ERROR "exported_symbols: no MARS_ORBIT_API declaration under ${HEADERS}")
endif()
list(REMOVE_DUPLICATES public_names)

# The dynamic symbols the library defines, demangled: "<address> <type> <name>".
execute_process(COMMAND "${NM}" -D --defined-only -C "${LIBRARY}"
                OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
lines_of("${listing}" listing)
# Symbols that some linkers define in every shared object (the ends of its sections).
set(linker_symbols _init _fini _edata _end _etext __bss_start __bss_start__ __bss_end__
                   _bss_end__ __end__)
set(exported_names "")
set(unexpected "")
foreach(entry IN LISTS listing)
  if(entry STREQUAL "")
    continue()
  endif()
  if(NOT entry MATCHES "^[0-9a-fA-F]* +[A-Za-z] +(.*)$")
    message(FATAL_ERROR "exported_symbols: cannot read the nm line '${entry}'")
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  if(symbol IN_LIST linker_symbols)
    continue()
  endif()
  if(symbol MATCHES "^mars_orbit::([A-Za-z_][A-Za-z_0-9]*)\\(" AND
     CMAKE_MATCH_1 IN_LIST public_names)
    list(APPEND exported_names "${CMAKE_MATCH_1}")
  else()
    list(APPEND unexpected "${symbol}")
  endif()
endforeach()
set(missing "")
foreach(name IN LISTS public_names)
  if(NOT name IN_LIST exported_names)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(unexpected OR missing)
  list(JOIN unexpected "\n  " unexpected_text)
  list(JOIN missing "\n  " missing_text)
  message(FATAL_ERROR "exported_symbols: ${LIBRARY}\n"
                      "exported but not public:\n  ${unexpected_text}\n"
                      "public but not exported:\n  ${missing_text}")
endif()
list(LENGTH public_names count)
message(STATUS "exported_symbols: exactly the ${count} public functions are exported")
