# The program as a web page (make web): tessora.js and tessora.wasm, which scripts/web/index.html
# loads. The logo and the font are files inside the page's own file system.

# Where the page keeps them: the logo is looked up in the program's folder, which the page has
# none of (the file system's root then); the font as gfx/web_font_file.cpp names it.
set(TESSORA_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
    "Font the web page draws its text with")
target_link_options(tessora PRIVATE
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/logo.png@/logo.png"
  "SHELL:--embed-file ${TESSORA_WEB_FONT}@/fonts/DejaVuSans.ttf"
  ${TESSORA_WEB_RUNTIME_OPTIONS}
  # The fixed-function OpenGL calls (glOrtho, glBegin) turned into WebGL.
  -sLEGACY_GL_EMULATION=1 -sGL_UNSAFE_OPTS=0
  # The page copies dropped files into the file system and hands them to gfx/web_file_drop.cpp.
  -sEXPORTED_RUNTIME_METHODS=FS,ccall -sEXPORTED_FUNCTIONS=_main,_tessora_drop_file)
set_target_properties(tessora PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/assets/logo.png")
