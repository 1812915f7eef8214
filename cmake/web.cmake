# The browser build, configured by scripts/web-build with emcmake:
#   TWINPATH_WEB_DEPS       the prefix scripts/web-deps built SDL2, SDL2_image,
#                           SDL2_ttf, SDL2_mixer and SQLite into
#   TWINPATH_NATIVE_BUILD   a native build folder: its generated assets are
#                           packed into twinpath.data and its icons serve the site
# The site (page, program, manifest, service worker, icons) is put together in
# ${CMAKE_BINARY_DIR}/site.

foreach(_var TWINPATH_WEB_DEPS TWINPATH_NATIVE_BUILD)
  if(NOT ${_var})
    message(FATAL_ERROR "${_var} is not set: build the browser version with `make web`")
  endif()
endforeach()
set(TWINPATH_NATIVE_ASSETS ${TWINPATH_NATIVE_BUILD}/assets)
if(NOT EXISTS ${TWINPATH_NATIVE_ASSETS}/Fonts)
  message(FATAL_ERROR "no generated assets in ${TWINPATH_NATIVE_ASSETS}: build the native version first")
endif()

# Only the libraries built for the browser are looked at.
set(ENV{PKG_CONFIG_LIBDIR} ${TWINPATH_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${TWINPATH_WEB_DEPS})
find_package(PkgConfig REQUIRED)
# A new build of those libraries (another cache key) is looked up afresh.
if(NOT TWINPATH_WEB_DEPS STREQUAL "${_TWINPATH_WEB_DEPS_SEEN}")
  foreach(_module SDL2 SDL2_IMAGE SDL2_TTF SDL2_MIXER TWINPATH_SQLITE)
    unset(__pkg_config_checked_${_module} CACHE)
  endforeach()
  set(_TWINPATH_WEB_DEPS_SEEN ${TWINPATH_WEB_DEPS} CACHE INTERNAL "")
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(TWINPATH_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_library(SQLite::SQLite3 ALIAS PkgConfig::TWINPATH_SQLITE)

# The JSON library is headers only: the system's copy is used through a folder
# holding just it, since the rest of the system's headers are not for the browser.
find_path(TWINPATH_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(_json ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${_json})
file(CREATE_LINK ${TWINPATH_JSON_INCLUDE}/nlohmann ${_json}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_json}
                      INTERFACE_INCLUDE_DIRECTORIES ${_json})

# Debian's Emscripten finds its JavaScript parser among Debian's node modules,
# which a node from elsewhere does not look in by itself: every link is told.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

set(TWINPATH_WARNINGS -Wall -Wextra -Wpedantic -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
if(TWINPATH_WERROR)
  list(APPEND TWINPATH_WARNINGS -Werror)
endif()
# Small rather than fast: the browser downloads and compiles every byte before
# the first frame. The game is compiled to bitcode and optimised with the
# libraries (built so by scripts/web-deps) at the link, which leaves out what
# nothing calls.
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
# The game's code reads outside files with exceptions to catch. They are
# WebAssembly's own exceptions (Chrome 95, Firefox 100, Safari 15.2 on): a call
# that may throw costs nothing until it does, where Emscripten's
# JavaScript-assisted ones go through a JavaScript trampoline at every such
# call. The program is 9 % smaller and its start a tenth quicker.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_subdirectory(src)

set_target_properties(twinpath PROPERTIES SUFFIX .js)
target_link_options(twinpath PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/twinpath_pre.js"
  "SHELL:--preload-file ${TWINPATH_NATIVE_ASSETS}@/assets")
set_property(TARGET twinpath APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/twinpath_pre.js)

# The board shows one of the two sets of tile pictures: the classic one
# (c*.png, which the menu shows to everyone) to a Vietnamese player, the other
# (h*.png) to the rest. That other set is a package of its own,
# twinpath-h.data with its loader twinpath-h.js, which the page loads with the
# program only for a player whose board shows it. The three pictures of the ad
# simulation's creative stay in the main package.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB _h_pictures CONFIGURE_DEPENDS ${TWINPATH_NATIVE_ASSETS}/Images/item/h*.png)
list(FILTER _h_pictures EXCLUDE REGEX "/h(3|12|21)\\.png$")
set(_h_packed "")
foreach(_picture IN LISTS _h_pictures)
  get_filename_component(_name ${_picture} NAME)
  target_link_options(twinpath PRIVATE "SHELL:--exclude-file ${_picture}")
  list(APPEND _h_packed "${_picture}@/assets/Images/item/${_name}")
endforeach()
set(_h_package ${CMAKE_BINARY_DIR}/program/twinpath-h.data ${CMAKE_BINARY_DIR}/program/twinpath-h.js)
add_custom_command(OUTPUT ${_h_package}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/program
  COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py twinpath-h.data
          --preload ${_h_packed} --js-output=twinpath-h.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/program
  DEPENDS ${_h_pictures}
  COMMENT "Packing the board's second set of pictures"
  VERBATIM)
add_custom_target(twinpath_h_package DEPENDS ${_h_package})

# The faces Japanese, Korean and Chinese are drawn in are each a package of
# their own, twinpath-<font>.data with its loader twinpath-<font>.js: the
# page loads one with the program when its language is drawn in it, and the
# program asks for one it comes to need later (twinpath_pre.js). They are not
# among the files the offline worker fetches for every player; it keeps one
# once it came.
file(GLOB _cjk_fonts CONFIGURE_DEPENDS ${TWINPATH_NATIVE_ASSETS}/Fonts/NotoSansCJK*.ttf)
set(_font_packages "")
foreach(_font IN LISTS _cjk_fonts)
  get_filename_component(_name ${_font} NAME)
  get_filename_component(_stem ${_font} NAME_WE)
  target_link_options(twinpath PRIVATE "SHELL:--exclude-file ${_font}")
  set(_package ${CMAKE_BINARY_DIR}/program/twinpath-${_stem}.data ${CMAKE_BINARY_DIR}/program/twinpath-${_stem}.js)
  add_custom_command(OUTPUT ${_package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/program
    COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py twinpath-${_stem}.data
            --preload ${_font}@/assets/Fonts/${_name} --js-output=twinpath-${_stem}.js
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/program
    DEPENDS ${_font}
    COMMENT "Packing the font ${_name}"
    VERBATIM)
  list(APPEND _font_packages ${_package})
endforeach()
add_custom_target(twinpath_font_packages DEPENDS ${_font_packages})

# The music pieces, some 1.4 MB that only sound after the player's first
# touch, are a package of their own too, twinpath-music.data with its loader
# twinpath-music.js, asked for at that touch (twinpath_pre.js); the sound
# player starts a piece once it came. Like the faces, the worker keeps it once
# it came rather than fetching it for every player.
set(_music_packed "")
foreach(_piece music_back music_off)
  set(_file ${TWINPATH_NATIVE_ASSETS}/Sounds/${_piece}.ogg)
  target_link_options(twinpath PRIVATE "SHELL:--exclude-file ${_file}")
  list(APPEND _music_packed "${_file}@/assets/Sounds/${_piece}.ogg")
endforeach()
set(_music_package ${CMAKE_BINARY_DIR}/program/twinpath-music.data ${CMAKE_BINARY_DIR}/program/twinpath-music.js)
add_custom_command(OUTPUT ${_music_package}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/program
  COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py twinpath-music.data
          --preload ${_music_packed} --js-output=twinpath-music.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/program
  DEPENDS ${TWINPATH_NATIVE_ASSETS}/Sounds/music_back.ogg ${TWINPATH_NATIVE_ASSETS}/Sounds/music_off.ogg
  COMMENT "Packing the music"
  VERBATIM)
add_custom_target(twinpath_music_package DEPENDS ${_music_package})
string(REPLACE ";" "," _music_package_list "${_music_package}")
string(REPLACE ";" "," _font_package_list "${_font_packages}")
set_target_properties(twinpath PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program)

# The page's own texts in every language the native build compiled a catalogue of.
file(GLOB _catalogues CONFIGURE_DEPENDS ${TWINPATH_NATIVE_ASSETS}/Locale/*.mo)
set(_page_scripts ${CMAKE_SOURCE_DIR}/web/page_texts.js ${CMAKE_SOURCE_DIR}/web/shell.js
    ${CMAKE_SOURCE_DIR}/src/platform/web/twinpath_pre.js)
set(_page_texts ${CMAKE_BINARY_DIR}/page/texts.json)
add_custom_command(OUTPUT ${_page_texts}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/page_texts.py ${_page_texts}
          ${TWINPATH_NATIVE_ASSETS}/Locale ${_page_scripts}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/page_texts.py ${_page_scripts} ${_catalogues}
  COMMENT "Gathering the page's translations"
  VERBATIM)

# The site: the page around the program, its manifest and offline worker.
set(_icons ${TWINPATH_NATIVE_BUILD}/icons/hicolor)
file(GLOB _shell_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(twinpath_site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${CMAKE_BINARY_DIR}/site -DSHELL_DIR=${CMAKE_SOURCE_DIR}/web
          -DBUILD_OUTPUTS=${CMAKE_BINARY_DIR}/program
          -DICON_192=${_icons}/192x192/apps/app.twinpath.Twinpath.png
          -DICON_512=${_icons}/512x512/apps/app.twinpath.Twinpath.png
          -DMASKABLE_DIR=${TWINPATH_NATIVE_BUILD}/icons/web
          -DPAGE_TEXTS=${_page_texts}
          "-DFONT_PACKAGES=${_font_package_list}"
          "-DMUSIC_PACKAGE=${_music_package_list}"
          -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS twinpath twinpath_h_package twinpath_font_packages twinpath_music_package ${_shell_files} ${_page_texts} ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  COMMENT "Putting the site together"
  VERBATIM)

# The yardstick of the browser test's first frame: the bare SDL program of
# bench/ built with the same compiler, SDL and options, drawing once into the canvas.
add_executable(minimal_sdl_web ${CMAKE_SOURCE_DIR}/bench/minimal_sdl.c)
target_link_libraries(minimal_sdl_web PRIVATE PkgConfig::SDL2)
target_link_options(minimal_sdl_web PRIVATE -sENVIRONMENT=web)
set_target_properties(minimal_sdl_web PROPERTIES OUTPUT_NAME minimal_sdl SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bare)
