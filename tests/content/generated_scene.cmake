# Runs the gameplay scene generator into OUT and fails unless it writes the committed scene.
# cmake -DPYTHON=... -DGENERATOR=... -DCOMMITTED=... -DOUT=... -P generated_scene.cmake
execute_process(COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} --out ${OUT} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes (see ${OUT}): edit the script and run it")
endif()
