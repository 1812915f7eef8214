# The launcher entry, the software centre's metainfo, the icons and the
# screenshots the metainfo shows, built into ${CMAKE_BINARY_DIR}/desktop and
# installed where desktops look for them.

include(GNUInstallDirs)

set(TWINPATH_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
set(_desktop_source ${CMAKE_SOURCE_DIR}/desktop)
set(TWINPATH_RELEASE_DATE 2026-12-24 CACHE STRING "The date of this version's release, YYYY-MM-DD")
# The metainfo's screenshots must be web addresses: the build's screenshots,
# installed under share/twinpath/screenshots, are published there.
set(TWINPATH_SCREENSHOT_URL https://twinpath.app/screenshots/${PROJECT_VERSION}
    CACHE STRING "Where the screenshots of the metainfo are published")
set(TWINPATH_SCREENSHOT_WIDTH 540)
set(TWINPATH_SCREENSHOT_HEIGHT 960)

configure_file(${_desktop_source}/app.twinpath.Twinpath.desktop ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.desktop COPYONLY)
configure_file(${_desktop_source}/app.twinpath.Twinpath.metainfo.xml.in
               ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.metainfo.xml @ONLY)

# The screenshots, taken by the headless program on a fresh store with no ads.
set(_shot_dir ${TWINPATH_DESKTOP_DIR}/screenshots)
set(_shot_data ${TWINPATH_DESKTOP_DIR}/screenshot-data)
set(_shot_size --size ${TWINPATH_SCREENSHOT_WIDTH}x${TWINPATH_SCREENSHOT_HEIGHT})
add_custom_command(
  OUTPUT ${_shot_dir}/menu.png ${_shot_dir}/board.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shot_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_shot_data} ${_shot_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${_desktop_source}/no_ads.json ${_shot_data}/ads-sim.json
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:twinpath> --headless --data-dir ${_shot_data} ${_shot_size} --script ${_desktop_source}/menu_screenshot.txt
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:twinpath> --headless --data-dir ${_shot_data} ${_shot_size} --new-game --script ${_desktop_source}/board_screenshot.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_shot_data}
  WORKING_DIRECTORY ${_shot_dir}
  DEPENDS twinpath twinpath_assets ${_desktop_source}/menu_screenshot.txt ${_desktop_source}/board_screenshot.txt
          ${_desktop_source}/no_ads.json
  COMMENT "Taking the metainfo's screenshots"
  VERBATIM)
add_custom_target(twinpath_desktop_files ALL DEPENDS ${_shot_dir}/menu.png ${_shot_dir}/board.png)

install(FILES ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TWINPATH_DESKTOP_DIR}/app.twinpath.Twinpath.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size IN LISTS TWINPATH_ICON_SIZES)
  install(FILES ${TWINPATH_ICON_DIR}/hicolor/${_size}x${_size}/apps/app.twinpath.Twinpath.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES ${_shot_dir}/menu.png ${_shot_dir}/board.png DESTINATION ${CMAKE_INSTALL_DATADIR}/twinpath/screenshots)

if(TARGET twinpath_tests)
  target_compile_definitions(twinpath_tests PRIVATE
    TWINPATH_DESKTOP_DIR="${TWINPATH_DESKTOP_DIR}"
    TWINPATH_ICON_DIR="${TWINPATH_ICON_DIR}"
    TWINPATH_SCREENSHOT_WIDTH=${TWINPATH_SCREENSHOT_WIDTH}
    TWINPATH_SCREENSHOT_HEIGHT=${TWINPATH_SCREENSHOT_HEIGHT})
  add_dependencies(twinpath_tests twinpath_desktop_files)
endif()
