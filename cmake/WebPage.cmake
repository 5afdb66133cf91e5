# The page: brawlyard.js/.wasm/.data beside our own index.html, in BRAWLYARD_WEB_OUT.
set(BRAWLYARD_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_target_properties(brawlyard PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BRAWLYARD_WEB_OUT}" SUFFIX ".js")
target_link_options(brawlyard PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sENVIRONMENT=web
  # Audio resumes on the first gesture; the names start with '$', kept in a file away from the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/app/web/library-funcs.txt"
  "-sEXPORTED_FUNCTIONS=_main,_BrawlyardStateJson,_BrawlyardPointOf,_BrawlyardPageHidden,_BrawlyardPageQuit,_BrawlyardCopyFailed,_BrawlyardShown"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/saves.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/game/Data@/game/Data"
  "SHELL:--preload-file ${BRAWLYARD_FONT}@${BRAWLYARD_FONT}")
set_property(TARGET brawlyard APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/pre.js"
                                                          "${CMAKE_SOURCE_DIR}/app/web/saves.js")
foreach(file index.html icon.svg online.txt)
  configure_file("${CMAKE_SOURCE_DIR}/app/web/${file}" "${BRAWLYARD_WEB_OUT}/${file}" COPYONLY)
endforeach()
