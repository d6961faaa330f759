# Takes the store's screenshots with the game's own off-screen frames: one round played by
# itself on a fixed seed, its first frame (the lobby) and its last (the table at the round's end).
#   cmake -DPROGRAM=razuzo -DOUT=folder -P screenshots.cmake
set(work ${OUT}/frames)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/shots ${work}/data)
execute_process(COMMAND ${PROGRAM} --headless --autoplay --rounds 1 --seed 7 --size 1280x720 --screenshot-every 2
                        --screenshot ${work}/shots --data-dir ${work}/data
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB frames ${work}/shots/frame_*.png)
list(SORT frames)
list(LENGTH frames count)
if(NOT status EQUAL 0 OR count LESS 2)
  message(FATAL_ERROR "the screenshot run ended with ${status} and wrote ${count} frames")
endif()
list(GET frames 0 lobby)
list(GET frames -1 table)
file(COPY_FILE ${lobby} ${OUT}/lobby.png)
file(COPY_FILE ${table} ${OUT}/table.png)
file(REMOVE_RECURSE ${work})
