# The web build's two programs: the runner under node (the same scenario traces as the desktop
# build's), and the page's game, one frame per animation frame.
target_link_options(citymission PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sMAX_WEBGL_VERSION=2
                    -sINITIAL_MEMORY=64MB)
