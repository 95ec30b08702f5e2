# The window's own faults, one row each: what the command line, the display, the UI font or a
# full disk (pictures, recordings, analytics) does to `citymission`, its exit status and the one line it writes.
# cmake -DCITYMISSION=... -DWORK=... -DSCRIPTS=... -P window_faults.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/fonts ${WORK}/full)
string(RANDOM LENGTH 3000 noise)
file(WRITE ${WORK}/fonts/noise.ttf "${noise}")
execute_process(COMMAND dd if=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf of=${WORK}/fonts/cut.ttf bs=20000 count=1
                conv=notrunc OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND truncate -s 33M ${WORK}/fonts/huge.ttf)
file(CREATE_LINK /dev/full ${WORK}/full/menu.png SYMBOLIC)
file(CREATE_LINK /dev/full ${WORK}/full/sound.wav SYMBOLIC)
file(CREATE_LINK /dev/full ${WORK}/full/video.mp4 SYMBOLIC)
file(WRITE ${WORK}/menu.scn "load-scene 1\nframes 2\nshot menu\n")
file(WRITE ${WORK}/menu_frames.scn "load-scene 1\nframes 30\n")
file(WRITE ${WORK}/analytics.scn "ads analytics-file /dev/full\nstore-int Accepted 1\nload-scene 0\nadvance 8\n")

set(shot "shot --script ${WORK}/menu.scn --out ${WORK}/pictures")
# name | environment for `cmake -E env` (or -) | arguments | exit status | stderr (a regex)
set(rows
  "fps out of range|-|run --script ${WORK}/menu.scn --fps 0|2|--fps: takes a whole number from 1 to 1000, not '0'"
  "fps not a number|-|run --script ${WORK}/menu.scn --fps fast|2|--fps: takes a whole number from 1 to 1000"
  "negative scene|-|play --scene -1|2|--scene: takes a whole number 0 or more, not '-1'"
  "missing option|-|run|2|--script is required"
  "unknown option|-|run --script ${WORK}/menu.scn --loud|2|not expected: --loud"
  "help|-|--help|0|^$"
  "play without a display|--unset=DISPLAY,--unset=WAYLAND_DISPLAY|play --scene 1 --save :memory:|2|no display to show the window on"
  "play on a display that cannot be opened|DISPLAY=:9731,--unset=WAYLAND_DISPLAY|play --scene 1 --save :memory:|2|cannot open the display :9731"
  "missing font|-|${shot} --font ${WORK}/fonts/none.ttf|0|^UI font [^\n]*none.ttf: No such file or directory. the texts use the built-in font\n"
  "font of noise|-|${shot} --font ${WORK}/fonts/noise.ttf|0|^UI font [^\n]*: not a TrueType font. the texts use the built-in font\n"
  "font cut short|-|${shot} --font ${WORK}/fonts/cut.ttf|0|^UI font [^\n]*: cut short. the texts use the built-in font\n"
  "font over 32 MiB|-|${shot} --font ${WORK}/fonts/huge.ttf|0|^UI font [^\n]*: over 32 MiB. the texts use the built-in font\n"
  "a font folder|-|${shot} --font ${WORK}/fonts|0|^UI font [^\n]*: Is a directory. the texts use the built-in font\n"
  "picture on a full disk|-|shot --script ${WORK}/menu.scn --out ${WORK}/full|2|line 3: cannot write [^\n]*full/menu.png: No space left on device"
  "sound on a full disk|-|record --script ${WORK}/menu_frames.scn --out ${WORK}/full/sound.wav --save :memory:|2|cannot write [^\n]*full/sound.wav"
  "video on a full disk|-|record --script ${WORK}/menu_frames.scn --out ${WORK}/full/video.mp4 --size 320x180 --save :memory:|2|cannot write [^\n]*full/video.mp4"
  "analytics on a full disk|-|run --script ${WORK}/analytics.scn --save :memory:|2|cannot write analytics /dev/full: No space left on device"
)
set(failures "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 name)
  list(GET parts 1 env)
  list(GET parts 2 args)
  list(GET parts 3 want_status)
  list(GET parts 4 want_err)
  separate_arguments(args UNIX_COMMAND "${args}")
  set(prefix "")
  if(NOT env STREQUAL "-")
    string(REPLACE "," ";" env "${env}")
    set(prefix ${CMAKE_COMMAND} -E env ${env})
  endif()
  execute_process(COMMAND ${prefix} ${CITYMISSION} ${args} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err
                  TIMEOUT 30)
  if(NOT status STREQUAL want_status)
    string(APPEND failures "${name}: exit ${status}, expected ${want_status}; stderr: ${err}\n")
  elseif(NOT err MATCHES "${want_err}")
    string(APPEND failures "${name}: stderr does not match '${want_err}': ${err}\n")
  endif()
endforeach()
foreach(link menu.png sound.wav video.mp4)
  if(NOT IS_SYMLINK ${WORK}/full/${link})
    string(APPEND failures "${link} on a full disk: a file was left in place of the link\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
