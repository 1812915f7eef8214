# `make package`: a Debian package of what `cmake --install` puts under /usr.
# Its dependencies are worked out when it is built, by dpkg-shlibdeps over the
# two programs and over the libraries the game opens when first used
# (cmake/package_depends.cmake), never listed by hand.

if(TWINPATH_LATE_LIBRARIES)
  # The libraries opened when first used are no link dependency of the
  # programs: a program that needs nothing else names them for dpkg-shlibdeps.
  add_executable(twinpath_late_libraries cmake/late_libraries.c)
  set_target_properties(twinpath_late_libraries PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  target_link_options(twinpath_late_libraries PRIVATE LINKER:--no-as-needed)
  target_link_libraries(twinpath_late_libraries PRIVATE PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER PkgConfig::SDL2_TTF)
  set(_late $<TARGET_FILE:twinpath_late_libraries>)
endif()
# The files dpkg-shlibdeps reads, one a line.
set(CPACK_TWINPATH_DEPENDS_OF ${CMAKE_BINARY_DIR}/package/depends_of.txt)
file(GENERATE OUTPUT ${CPACK_TWINPATH_DEPENDS_OF}
     CONTENT "$<TARGET_FILE:twinpath>\n$<TARGET_FILE:twinpath-lab>\n$<$<BOOL:${TWINPATH_LATE_LIBRARIES}>:${_late}\n>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinpath)
set(CPACK_PACKAGE_VENDOR "The Twinpath developers")
set(CPACK_PACKAGE_CONTACT "The Twinpath developers <developers@twinpath.app>" CACHE STRING
    "The package's maintainer, as Debian writes it: Name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of joining pairs of matching creatures")
set(CPACK_PACKAGE_DESCRIPTION "Tap two creatures of the same kind: when a path of at most two turns
through empty cells joins them, they go. 300 levels with stars, boards
whose tiles slide after every pair, hints and shuffles, and a saved game
to continue. Played with a mouse, a finger, the keyboard or a gamepad.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://twinpath.app)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake)
include(CPack)

if(TARGET twinpath_tests)
  target_compile_definitions(twinpath_tests PRIVATE TWINPATH_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}")
  if(TARGET twinpath_late_libraries)
    add_dependencies(twinpath_tests twinpath_late_libraries)
  endif()
endif()
