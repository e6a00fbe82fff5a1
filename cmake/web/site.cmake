# The site of the browser build (build-web/site): the program as WebAssembly
# with its loader, the page (web/), and its font, DejaVu Sans Mono cut down to
# the characters code page 852 shows. Any static web server can serve the
# folder as it is.
set(PLOVENKA_SITE_DIR ${PROJECT_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${PLOVENKA_SITE_DIR})

# The program's blocking waits (keys, the store) yield to the browser through
# Asyncify; MODULARIZE gives the page a fresh program for every start, as
# the default export of the ES module plovenka.js (EXPORT_ES6), whose other
# exports are the page's facts of the program (below).
set_target_properties(plovenka PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PLOVENKA_SITE_DIR} SUFFIX .js)
# The file panel's questions about an upload, answered by the program's own
# start-up and name prompt: part of the program, beside main(), since they
# use the layers above the platform.
target_sources(plovenka PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/page_checks.cpp
                                ${CMAKE_SOURCE_DIR}/src/platform/web/page_check_exports.cpp)
target_link_options(plovenka PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=131072
  -sMODULARIZE=1
  -sEXPORT_ES6=1
  -sEXPORT_NAME=createPlovenka
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_plovenka_key_buffer,_plovenka_key_of_event,_plovenka_configuration_check,_plovenka_upload_name
  -sEXPORTED_RUNTIME_METHODS=FS,stringToUTF8,ccall
  # Emscripten's small allocator: 2 KB less to fetch than dlmalloc.
  -sMALLOC=emmalloc
  # A smaller runtime: the browser's TextDecoder only, no setjmp (C++ only),
  # no eval, and only the options the page hands createPlovenka (page.js:
  # one it hands over that is not named here is ignored).
  -sTEXTDECODER=2
  -sSUPPORT_LONGJMP=0
  -sDYNAMIC_EXECUTION=0
  -sINCOMING_MODULE_JS_API=page,noInitialRun,instantiateWasm,onAbort,preRun,print,printErr
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/plovenka.cfg@/seed/plovenka.cfg")
set_property(TARGET plovenka APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data/plovenka.cfg)
# Asyncify instruments every function that may be on the stack at a wait,
# and any indirect call may be one. The library's strings, allocation and
# throwing never call the program back (no new or terminate handler is
# installed), so they are left as they are (asyncify-remove.txt): a
# fifth less code for the browser to fetch and compile. A function of the
# list that could reach a wait would break the waits it is under, as the
# web end-to-end cases would show.
target_link_options(plovenka PRIVATE -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.txt)
set_property(TARGET plovenka APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.txt)

# plovenka.js minified by Closure Compiler (emcc --closure 1): half its
# bytes, the most of the page's first visit after the wasm. Debian's
# Emscripten has no Closure Compiler; the pinned one of npm
# (cmake/web/minify/package-lock.json, its native Linux build) is installed
# into build-web/minify when the lock file changes, and emcc is pointed at
# it for the link. Closure renames what it sees used only inside the file:
# the page's methods are called in quotes (src/platform/web), the runtime
# the page calls by name is kept by page-externs.js and page-runtime.js.
find_program(PLOVENKA_NPM npm REQUIRED)
set(minify_source ${CMAKE_CURRENT_LIST_DIR}/minify)
set(minify_dir ${PROJECT_BINARY_DIR}/minify)
set(closure_compiler ${minify_dir}/node_modules/google-closure-compiler-linux/compiler)
set(minify_stamp ${minify_dir}/installed.stamp)
add_custom_command(
  OUTPUT ${minify_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${minify_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${minify_source}/package.json ${minify_source}/package-lock.json ${minify_dir}
  COMMAND ${CMAKE_COMMAND} -E chdir ${minify_dir} ${PLOVENKA_NPM} ci --ignore-scripts --no-audit --no-fund
          --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${minify_stamp}
  DEPENDS ${minify_source}/package.json ${minify_source}/package-lock.json
  COMMENT "Installing the pinned minifiers"
  VERBATIM)
add_custom_target(plovenka_minifiers DEPENDS ${minify_stamp})
add_dependencies(plovenka plovenka_minifiers)
set_property(TARGET plovenka PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${closure_compiler}")
target_link_options(plovenka PRIVATE --closure=1 "SHELL:--closure-args=--externs=${minify_source}/page-externs.js"
                    "SHELL:--post-js ${minify_source}/page-runtime.js")
set_property(TARGET plovenka APPEND PROPERTY LINK_DEPENDS ${minify_stamp} ${minify_source}/page-externs.js
                                            ${minify_source}/page-runtime.js)

# V8's compile hint heads plovenka.js and every module of the page: their
# functions are compiled off the page's thread as they stream in, not one by
# one on it when the start first calls them (some 5 ms of a first visit).
set(compile_hints ${minify_source}/compile-hints.js)
target_link_options(plovenka PRIVATE "SHELL:--extern-pre-js ${compile_hints}")
set_property(TARGET plovenka APPEND PROPERTY LINK_DEPENDS ${compile_hints})
file(STRINGS ${compile_hints} compile_hint LIMIT_COUNT 1)

# Every character a cell can show: the glyphs of the 256 bytes, written out by
# the font tool below from the table the terminal backends use.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(PLOVENKA_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
if(NOT EXISTS ${PLOVENKA_FONT})
  message(FATAL_ERROR "DejaVu Sans Mono is missing: install fonts-dejavu-core")
endif()
set(site_font ${PLOVENKA_SITE_DIR}/console.woff2)
# FFTM (FontForge's time stamps) is named among the tables to drop: the tool
# cannot cut it down and would drop it anyway, with a warning at every build.
add_custom_command(
  OUTPUT ${site_font}
  COMMAND ${PYFTSUBSET} ${PLOVENKA_FONT}
          --text-file=${CMAKE_SOURCE_DIR}/web/font-characters.txt
          --flavor=woff2 --layout-features= --no-hinting --desubroutinize
          --name-IDs=0,1,2,3,4,5,6 --drop-tables+=FFTM --output-file=${site_font}
  DEPENDS ${PLOVENKA_FONT} ${CMAKE_SOURCE_DIR}/web/font-characters.txt
  COMMENT "Cutting DejaVu Sans Mono down to code page 852")

# What the page must know of the program (the console's size, the kinds of
# its keys, code page 852), written from the program's headers by a tool of
# the same toolchain run under node, and exported by plovenka.js beside the
# program's factory.
add_executable(plovenka_page_facts ${CMAKE_SOURCE_DIR}/tools/page_facts.cpp)
target_link_libraries(plovenka_page_facts PRIVATE plovenka_base)
target_include_directories(plovenka_page_facts PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(plovenka_page_facts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools SUFFIX .js)
# One file: the node of the build fetches no wasm beside it.
target_link_options(plovenka_page_facts PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
set(page_facts ${PROJECT_BINARY_DIR}/page_facts.js)
add_custom_command(
  OUTPUT ${page_facts}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:plovenka_page_facts> ${page_facts}
  DEPENDS plovenka_page_facts
  COMMENT "Writing the page's facts of the program"
  VERBATIM)
add_custom_target(plovenka_page_facts_js DEPENDS ${page_facts})
add_dependencies(plovenka plovenka_page_facts_js)
target_link_options(plovenka PRIVATE "SHELL:--extern-post-js ${page_facts}")
set_property(TARGET plovenka APPEND PROPERTY LINK_DEPENDS ${page_facts})

# The icons of the installed app (web/manifest.webmanifest), drawn from the
# program's icon by the Chromium the web build installs for its tests.
find_program(PLOVENKA_CHROMIUM NAMES chromium chromium-browser REQUIRED)
set(site_icons)
foreach(size IN ITEMS 192 512)
  set(icon ${PLOVENKA_SITE_DIR}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -DCHROMIUM=${PLOVENKA_CHROMIUM} -DSVG=${CMAKE_SOURCE_DIR}/packaging/plovenka.svg
            -DSIZE=${size} -DOUT=${icon} -P ${CMAKE_SOURCE_DIR}/cmake/web/scripts/icon.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/plovenka.svg ${CMAKE_SOURCE_DIR}/cmake/web/scripts/icon.cmake
    COMMENT "Drawing the app's icon at ${size} pixels")
  list(APPEND site_icons ${icon})
endforeach()

# The page's own files, copied as they are, but for its modules (every
# script but the service worker, whose version the site's tool writes into
# it), minified by terser (pinned beside Closure Compiler, above): some
# 10 KB less to fetch on a first visit. Its modules' strings are kept, the
# file names among them that the site's tool renames.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css
     ${CMAKE_SOURCE_DIR}/web/*.svg ${CMAKE_SOURCE_DIR}/web/*.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js)
file(GLOB page_modules CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.js)
list(REMOVE_ITEM page_modules ${CMAKE_SOURCE_DIR}/web/sw.js)
set(page_minified_dir ${PROJECT_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${page_minified_dir})
foreach(module IN LISTS page_modules)
  get_filename_component(module_name ${module} NAME)
  set(minified ${page_minified_dir}/${module_name})
  add_custom_command(
    OUTPUT ${minified}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${minify_dir}/node_modules/terser/bin/terser ${module} --module
            --compress --mangle --format "preamble=\"${compile_hint}\"" --output ${minified}
    DEPENDS ${module} ${minify_stamp} ${compile_hints}
    COMMENT "Minifying ${module_name}"
    VERBATIM)
  list(APPEND page_files ${minified})
endforeach()

# The served site (tools/web_site.py): every file once more under a name
# with its content's hash, which index.html, the modules and sw.js name;
# beside each, its brotli and gzip forms. Debian's python3 has the brotli
# module (python3-brotli).
find_program(PLOVENKA_PYTHON3 python3 HINTS /usr/bin REQUIRED)
set(site_stamp ${PROJECT_BINARY_DIR}/site.stamp)
add_custom_command(
  OUTPUT ${site_stamp}
  COMMAND ${PLOVENKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${PLOVENKA_SITE_DIR} ${page_files}
  COMMAND ${CMAKE_COMMAND} -E touch ${site_stamp}
  DEPENDS ${page_files} ${site_font} ${site_icons} $<TARGET_FILE:plovenka> ${CMAKE_SOURCE_DIR}/tools/web_site.py
  COMMENT "Naming the site's files by their content and compressing them"
  VERBATIM)
add_custom_target(plovenka_site ALL DEPENDS ${site_stamp} plovenka)
