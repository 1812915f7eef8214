# Read by cpack before it builds the Debian package: the package depends on
# what dpkg-shlibdeps finds the programs (and the libraries the game opens
# when first used) to need, with the versions their symbols ask for.
if(CPACK_GENERATOR STREQUAL "DEB")
  file(STRINGS ${CPACK_TWINPATH_DEPENDS_OF} _programs)
  find_program(_shlibdeps dpkg-shlibdeps)
  if(NOT _shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps is missing (package dpkg-dev): the package's dependencies cannot be worked out")
  endif()
  # dpkg-shlibdeps wants to run in a source package's folder.
  set(_work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
  file(MAKE_DIRECTORY ${_work}/debian)
  file(WRITE ${_work}/debian/control "Source: twinpath\n\nPackage: twinpath\nArchitecture: any\n")
  set(_args)
  foreach(_program IN LISTS _programs)
    list(APPEND _args -e${_program})
  endforeach()
  execute_process(COMMAND ${_shlibdeps} -O ${_args}
                  WORKING_DIRECTORY ${_work}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps failed (${_rc}): ${_err}${_out}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
endif()
