# Makes the fuzz seeds and runs each target's replay program over its own.
#   -DPROGRAM=<razuzo> -DUSER_RECORD=<user_record_replay> -DSETTINGS_STORE=<settings_store_replay>
#   -DROUND_IN_PLAY=<round_in_play_replay> -DOUT=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/seeds.cmake)
foreach(target USER_RECORD SETTINGS_STORE ROUND_IN_PLAY)
  string(TOLOWER ${target} folder)
  execute_process(COMMAND ${${target}} ${OUT}/${folder} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("${folder}: ${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${folder}: the replay failed (exit ${result})")
  endif()
endforeach()
