# Draws the program's icon (an SVG) as a square PNG of SIZE pixels with the
# headless Chromium of the web build, as scripts/make-icon.sh draws the
# Windows icon: cmake -DCHROMIUM=... -DSVG=... -DSIZE=... -DOUT=... -P icon.cmake
foreach(var IN ITEMS CHROMIUM SVG SIZE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "icon.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(out_dir ${OUT} DIRECTORY)
set(work ${out_dir}/icon-${SIZE}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/profile)
file(WRITE ${work}/icon.html
     "<!doctype html><style>html,body{margin:0;background:transparent}"
     "img{display:block;width:${SIZE}px;height:${SIZE}px}</style><img src=\"file://${SVG}\">\n")
# Its own profile, so that a browser already running is no matter; without
# the sandbox, which refuses root (the picture is the program's own).
execute_process(
  COMMAND ${CHROMIUM} --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run
          --user-data-dir=${work}/profile --default-background-color=00000000
          --window-size=${SIZE},${SIZE} --screenshot=${work}/icon.png file://${work}/icon.html
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0 OR NOT EXISTS ${work}/icon.png)
  message(FATAL_ERROR "icon.cmake: Chromium drew no ${SIZE}px icon (${result})")
endif()
# The size asked for: an install takes an icon by its declared size.
file(READ ${work}/icon.png header OFFSET 16 LIMIT 8 HEX)
math(EXPR size_hex "${SIZE}" OUTPUT_FORMAT HEXADECIMAL)
string(REPLACE "0x" "" size_hex ${size_hex})
string(LENGTH ${size_hex} digits)
math(EXPR padding "8 - ${digits}")
string(REPEAT "0" ${padding} zeros)
if(NOT header STREQUAL "${zeros}${size_hex}${zeros}${size_hex}")
  message(FATAL_ERROR "icon.cmake: Chromium drew the ${SIZE}px icon at another size (${header})")
endif()
file(RENAME ${work}/icon.png ${OUT})
file(REMOVE_RECURSE ${work})
