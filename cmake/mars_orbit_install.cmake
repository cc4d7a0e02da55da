# Install rules: the libraries with their public headers, an exported CMake package
# (find_package(mars_orbit CONFIG), targets mars_orbit::theory and mars_orbit::sky) with a
# version file, pkg-config files (mars_orbit, mars_orbit_sky), the licence, and the program
# with its man page when the program is built. The sky library's ERFA is found again by
# the package's users (the installed liberfa), or installed with it when it was built here
# from its sources (MARS_ORBIT_ERFA_SOURCE).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MARS_ORBIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/mars_orbit)

# In a shared build (BUILD_SHARED_LIBS) the library carries its version, and the installed
# program finds it in the prefix's library directory wherever the prefix is: the run path
# is relative to the program's own directory ($ORIGIN on ELF systems, @loader_path on
# macOS, where the library's install name is @rpath/libmars_orbit.<version>.dylib).
set_target_properties(mars_orbit_theory PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set(installed_libraries mars_orbit_theory)
if(TARGET mars_orbit_sky)
  # A shared sky library finds the theory's beside it, wherever the prefix is.
  if(APPLE)
    set(sky_rpath "@loader_path")
  else()
    set(sky_rpath "$ORIGIN")
  endif()
  set_target_properties(mars_orbit_sky PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "${sky_rpath}")
  set_target_properties(mars_orbit_observer PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "${sky_rpath}")
  list(APPEND installed_libraries mars_orbit_sky mars_orbit_observer)
  if(MARS_ORBIT_ERFA_BUILT)
    list(APPEND installed_libraries mars_orbit_erfa)
  endif()
endif()
if(TARGET mars_orbit)
  file(RELATIVE_PATH bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(bin_to_lib "${CMAKE_INSTALL_LIBDIR}")
  endif()
  if(APPLE)
    set_target_properties(mars_orbit PROPERTIES INSTALL_RPATH "@loader_path/${bin_to_lib}")
  else()
    set_target_properties(mars_orbit PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  endif()
endif()

install(TARGETS ${installed_libraries}
  EXPORT mars_orbit_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET mars_orbit)
  install(TARGETS mars_orbit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/mars_orbit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(DIRECTORY src/theory/include/mars_orbit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET mars_orbit_sky)
  install(DIRECTORY src/sky/include/mars_orbit src/events/include/mars_orbit
                    src/observer/include/mars_orbit
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
# The package is under the MIT licence: its text goes with every install.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT mars_orbit_targets
  NAMESPACE mars_orbit::
  FILE mars_orbitTargets.cmake
  DESTINATION ${MARS_ORBIT_CMAKE_DIR})
# What the package's config file needs to give mars_orbit::sky its ERFA.
if(TARGET mars_orbit_sky)
  set(MARS_ORBIT_CONFIG_SKY ON)
else()
  set(MARS_ORBIT_CONFIG_SKY OFF)
endif()
set(MARS_ORBIT_CONFIG_ERFA_BUILT ${MARS_ORBIT_ERFA_BUILT})
configure_package_config_file(cmake/mars_orbitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/mars_orbitConfig.cmake
  INSTALL_DESTINATION ${MARS_ORBIT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mars_orbitConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/mars_orbitConfig.cmake
  ${PROJECT_BINARY_DIR}/mars_orbitConfigVersion.cmake
  DESTINATION ${MARS_ORBIT_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so that it stays right when
# the tree is installed elsewhere (cmake --install --prefix, DESTDIR, a moved directory).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(MARS_ORBIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(MARS_ORBIT_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(MARS_ORBIT_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
  set(MARS_ORBIT_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(MARS_ORBIT_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(MARS_ORBIT_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(cmake/mars_orbit.pc.in ${PROJECT_BINARY_DIR}/mars_orbit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mars_orbit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(TARGET mars_orbit_sky)
  # ERFA is the installed liberfa (-lerfa), or the one built here and installed beside it.
  if(MARS_ORBIT_ERFA_BUILT)
    set(MARS_ORBIT_PC_ERFA "-lmars_orbit_erfa -lm")
  else()
    set(MARS_ORBIT_PC_ERFA "-lerfa")
  endif()
  configure_file(cmake/mars_orbit_sky.pc.in ${PROJECT_BINARY_DIR}/mars_orbit_sky.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/mars_orbit_sky.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
