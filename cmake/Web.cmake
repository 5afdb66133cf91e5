# The browser build (emscripten): the libraries come from build/web-deps (scripts/web.sh builds them
# from Debian's sources); the targets keep the names the desktop build finds, so the rest of the
# build is the same.
set(BRAWLYARD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the browser")
set(BRAWLYARD_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page and its files go")
if(NOT EXISTS "${BRAWLYARD_WEB_DEPS}/.done")
  message(FATAL_ERROR "No browser libraries in ${BRAWLYARD_WEB_DEPS}: run bash scripts/web.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${BRAWLYARD_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${BRAWLYARD_WEB_DEPS}")

# Exceptions are caught (a bad script line, a store error): without this a throw ends the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(brawlyard_web_header_lib target)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE "${BRAWLYARD_WEB_DEPS}/header-only")
endfunction()
brawlyard_web_header_lib(nlohmann_json::nlohmann_json)
brawlyard_web_header_lib(glm::glm)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${BRAWLYARD_WEB_DEPS}/stb")
add_library(PkgConfig::GLES INTERFACE IMPORTED)  # emscripten's own GLES3 headers, WebGL 2 underneath

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${BRAWLYARD_WEB_DEPS}/lib/libsqlite3.a"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${BRAWLYARD_WEB_DEPS}/include")

# SDL2 and its companions, linked by file path (a -l name makes emcc look for its own port).
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${BRAWLYARD_WEB_DEPS}/lib/libSDL2.a"
                                            INTERFACE_INCLUDE_DIRECTORIES "${BRAWLYARD_WEB_DEPS}/include/SDL2")
add_library(freetype_web STATIC IMPORTED)
set_target_properties(freetype_web PROPERTIES IMPORTED_LOCATION "${BRAWLYARD_WEB_DEPS}/lib/libfreetype.a")
add_library(SDL2_ttf::SDL2_ttf STATIC IMPORTED)
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES IMPORTED_LOCATION "${BRAWLYARD_WEB_DEPS}/lib/libSDL2_ttf.a"
                                                    INTERFACE_LINK_LIBRARIES "freetype_web;SDL2::SDL2")
