# The page: brawlyard.js/.wasm/.data beside our own index.html, in BRAWLYARD_WEB_OUT.
set(BRAWLYARD_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_target_properties(brawlyard PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BRAWLYARD_WEB_OUT}" SUFFIX ".js")
target_link_options(brawlyard PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sENVIRONMENT=web
  # Audio resumes on the first gesture; the names start with '$', kept in a file away from the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/app/web/library-funcs.txt"
  "-sEXPORTED_FUNCTIONS=_main,_BrawlyardStateJson,_BrawlyardPointOf,_BrawlyardPageHidden,_BrawlyardPageQuit,_BrawlyardFrameJson,_BrawlyardCopyFailed,_BrawlyardShown"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/saves.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/game/Data@/game/Data"
  "SHELL:--preload-file ${BRAWLYARD_FONT}@${BRAWLYARD_FONT}")
set_property(TARGET brawlyard APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/pre.js"
                                                          "${CMAKE_SOURCE_DIR}/app/web/saves.js")
foreach(file index.html icon.svg online.txt manifest.webmanifest pwa.js phone.js)
  configure_file("${CMAKE_SOURCE_DIR}/app/web/${file}" "${BRAWLYARD_WEB_OUT}/${file}" COPYONLY)
endforeach()

# The install icons, drawn from our SVGs: the plain one for "any", the full-bleed one for launchers
# that cut their own shape and for the home-screen icon of browsers that add no background.
find_program(BRAWLYARD_RSVG rsvg-convert REQUIRED)
set(web_icons "")
foreach(icon "icon-192.png;icon.svg;192" "icon-512.png;icon.svg;512" "icon-maskable-512.png;icon-maskable.svg;512"
             "apple-touch-icon.png;icon-maskable.svg;180")
  list(GET icon 0 out)
  list(GET icon 1 svg)
  list(GET icon 2 size)
  add_custom_command(OUTPUT "${BRAWLYARD_WEB_OUT}/${out}"
                     COMMAND ${BRAWLYARD_RSVG} -w ${size} -h ${size} -o "${BRAWLYARD_WEB_OUT}/${out}"
                             "${CMAKE_SOURCE_DIR}/app/web/${svg}"
                     DEPENDS "${CMAKE_SOURCE_DIR}/app/web/${svg}" VERBATIM)
  list(APPEND web_icons "${BRAWLYARD_WEB_OUT}/${out}")
endforeach()

# Last, over the finished folder: the offline worker stamped with this build's version, and the
# compressed copies. Run on every build (it skips what has not changed).
find_program(BRAWLYARD_NODE NAMES node nodejs REQUIRED)
add_custom_target(web_site ALL
                  COMMAND ${BRAWLYARD_NODE} "${CMAKE_SOURCE_DIR}/scripts/web-pack.js" "${BRAWLYARD_WEB_OUT}"
                  DEPENDS ${web_icons} "${CMAKE_SOURCE_DIR}/app/web/sw.js" VERBATIM)
add_dependencies(web_site brawlyard)
