# Kills the headless game at random moments, again and again, restarting it on the same data
# folder each time; then checks the whole gold ledger: its chain never breaks, no entry moves
# gold it does not account for, and it ends on the stored gold. KILLS sets how many.
if(NOT KILLS)
  set(KILLS 200)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(killed 0)
set(ended 0)
foreach(run RANGE 1 ${KILLS})
  # Between 30 and 330 ms of wall time: from before the lobby opens to well into a round.
  string(RANDOM LENGTH 3 ALPHABET 0123456789 random)
  math(EXPR millis "30 + ${random} % 300")
  if(millis LESS 100)
    set(seconds "0.0${millis}")
  else()
    set(seconds "0.${millis}")
  endif()
  # The timeout ends the process with SIGKILL: no destructor, no last write.
  execute_process(COMMAND ${PROGRAM} --headless --autoplay --rounds 100000 --seed ${run} --data-dir ${WORK}/data
                  TIMEOUT ${seconds} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status MATCHES "timeout")
    math(EXPR killed "${killed} + 1")
  else()
    math(EXPR ended "${ended} + 1")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --headless --autoplay --rounds 2 --seed 1 --data-dir ${WORK}/data --audit-ledger
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "ledger: [^\n]*" audit "${out}")
message(STATUS "kills ${killed} (runs that ended by themselves ${ended}); ${audit}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the last run ended with ${status}: ${out} ${err}")
endif()
if(NOT audit MATCHES " 0 changes made outside the game\\), chain breaks 0, unbalanced entries 0, gold created or lost 0, ends on the stored gold: yes$")
  message(FATAL_ERROR "the ledger does not add up: ${audit}")
endif()
if(killed LESS 1 OR NOT audit MATCHES "[1-9][0-9]* settled after a kill")
  message(FATAL_ERROR "no round was ever killed in play (${killed} kills): the test proves nothing")
endif()
