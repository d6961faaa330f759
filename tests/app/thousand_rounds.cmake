# Runs the program headless for a thousand rounds and checks its exit status and history.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PROGRAM} --headless --autoplay --rounds 1000 --seed 1 --data-dir ${WORK}/data --round-log ${WORK}/rounds.jsonl
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${out} ${err}")
endif()
file(STRINGS ${WORK}/rounds.jsonl lines)
# Every entry of the gold ledger is a line; the ones that are not rounds say their kind.
list(FILTER lines EXCLUDE REGEX "\"kind\":")
list(LENGTH lines count)
if(NOT count EQUAL 1000)
  message(FATAL_ERROR "hand history has ${count} rounds, not 1000")
endif()
