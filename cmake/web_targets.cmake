# The web build's two programs: the runner under node (the same scenario traces as the desktop
# build's), and the page's game, one frame per animation frame.
target_link_options(citymission PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sMAX_WEBGL_VERSION=2
                    -sINITIAL_MEMORY=64MB)

# The page: the game, the packed content and the text font, the saved state on IndexedDB.
add_executable(citymission_web src/web/web_main.cpp src/web/web_game.cpp src/web/idb_storage.cpp)
target_include_directories(citymission_web PRIVATE src)
target_link_libraries(citymission_web PRIVATE cm_desktop cm_app cm_storage_sync cm_render cm_view cm_input cm_runtime)
set_target_properties(citymission_web PROPERTIES OUTPUT_NAME game)
set(CM_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(citymission_web PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -lidbfs.js "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/src/web/pre.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CM_WEB_FONT}@${CM_WEB_FONT}"
  "-sEXPORTED_RUNTIME_METHODS=[ccall]" "-sEXPORTED_FUNCTIONS=[_main,_cm_saved_int,_cm_store_int,_cm_read,_cm_centre,_cm_scene,_cm_load_scene,_cm_synced,_cm_frame_times,_cm_quality]")
set_property(TARGET citymission_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/web/pre.js)
# EM_ASM's JavaScript names its arguments $0, $1...
target_compile_options(citymission_web PRIVATE -Wno-dollar-in-identifier-extension)
