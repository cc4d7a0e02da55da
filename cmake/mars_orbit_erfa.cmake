# ERFA, the IAU's fundamental-astronomy routines that the sky library calls: the target
# mars_orbit::erfa, either the installed library (Debian and Ubuntu: liberfa-dev), found
# by pkg-config or by its header and library, or built here from ERFA's source tree when
# MARS_ORBIT_ERFA_SOURCE names one (for a target the installed library was not built for:
# 32-bit x86, WebAssembly). Debian's source package gives such a tree:
#   apt-get source erfa      (with a deb-src line in the sources; needs dpkg-dev)
# and -DMARS_ORBIT_ERFA_SOURCE=<dir>/erfa-2.0.0. Every src/*.c is compiled but the tests.
if(MARS_ORBIT_ERFA_SOURCE)
  set(erfa_root "${MARS_ORBIT_ERFA_SOURCE}")
  file(GLOB erfa_sources "${erfa_root}/src/*.c")
  list(FILTER erfa_sources EXCLUDE REGEX "/t_[^/]*\\.c$")
  if(NOT erfa_sources OR NOT EXISTS "${erfa_root}/src/erfa.h" OR NOT EXISTS "${erfa_root}/configure.ac")
    message(FATAL_ERROR "MARS_ORBIT_ERFA_SOURCE=${erfa_root} is not an ERFA source tree "
                        "(src/*.c, src/erfa.h and configure.ac)")
  endif()
  # The version macros that ERFA's configure script would define, from configure.ac.
  file(STRINGS "${erfa_root}/configure.ac" erfa_init REGEX "^AC_INIT")
  file(STRINGS "${erfa_root}/configure.ac" erfa_sofa REGEX "SOFA_VERSION")
  if(NOT erfa_init MATCHES "\\[([0-9]+)\\.([0-9]+)\\.([0-9]+)\\]" )
    message(FATAL_ERROR "cannot read ERFA's version from ${erfa_root}/configure.ac")
  endif()
  set(erfa_version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
  set(erfa_version_definitions PACKAGE_VERSION="${erfa_version}"
      PACKAGE_VERSION_MAJOR=${CMAKE_MATCH_1} PACKAGE_VERSION_MINOR=${CMAKE_MATCH_2}
      PACKAGE_VERSION_MICRO=${CMAKE_MATCH_3})
  if(erfa_sofa MATCHES "\\[\"([0-9]+)\"\\]")
    list(APPEND erfa_version_definitions SOFA_VERSION="${CMAKE_MATCH_1}")
  else()
    list(APPEND erfa_version_definitions SOFA_VERSION="unknown")
  endif()
  enable_language(C)
  add_library(mars_orbit_erfa STATIC ${erfa_sources})
  target_include_directories(mars_orbit_erfa PUBLIC $<BUILD_INTERFACE:${erfa_root}/src>)
  target_compile_definitions(mars_orbit_erfa PRIVATE ${erfa_version_definitions})
  # ERFA's own code, as its authors compile it, with the project's floating-point options
  # (SSE2 arithmetic on 32-bit x86) and without its warnings.
  target_compile_options(mars_orbit_erfa PRIVATE -w ${MARS_ORBIT_FP_OPTIONS})
  set_target_properties(mars_orbit_erfa PROPERTIES
    POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden EXPORT_NAME erfa)
  find_library(MARS_ORBIT_MATH_LIBRARY m)
  if(MARS_ORBIT_MATH_LIBRARY)
    target_link_libraries(mars_orbit_erfa PUBLIC m)
  endif()
  add_library(mars_orbit::erfa ALIAS mars_orbit_erfa)
  set(MARS_ORBIT_ERFA_BUILT ON)
  message(STATUS "ERFA ${erfa_version} built from ${erfa_root}")
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PC_ERFA QUIET erfa)
  endif()
  find_path(MARS_ORBIT_ERFA_INCLUDE_DIR erfa.h HINTS ${PC_ERFA_INCLUDE_DIRS})
  find_library(MARS_ORBIT_ERFA_LIBRARY NAMES erfa HINTS ${PC_ERFA_LIBRARY_DIRS})
  if(NOT MARS_ORBIT_ERFA_INCLUDE_DIR OR NOT MARS_ORBIT_ERFA_LIBRARY)
    message(FATAL_ERROR
      "ERFA (erfa.h and liberfa) was not found. The sky library needs it: install it with\n"
      "  sudo apt-get install liberfa-dev      (Debian, Ubuntu)\n"
      "or build it from its source tree with -DMARS_ORBIT_ERFA_SOURCE=<erfa-2.0.0>, or leave\n"
      "the sky library and the program out with -DMARS_ORBIT_SKY=OFF -DMARS_ORBIT_BUILD_PROGRAM=OFF.")
  endif()
  add_library(mars_orbit::erfa UNKNOWN IMPORTED)
  set_target_properties(mars_orbit::erfa PROPERTIES
    IMPORTED_LOCATION "${MARS_ORBIT_ERFA_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MARS_ORBIT_ERFA_INCLUDE_DIR}")
  set(MARS_ORBIT_ERFA_BUILT OFF)
  message(STATUS "ERFA: ${MARS_ORBIT_ERFA_LIBRARY}")
endif()
