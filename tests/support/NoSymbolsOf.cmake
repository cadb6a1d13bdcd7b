# Fails when PROGRAM holds or calls a symbol that matches PATTERN (an extended regular
# expression over nm's demangled names). REFERENCE, a program that must hold such symbols,
# shows that the look finds them where they are, so that finding none in PROGRAM means
# something.
#
#   cmake -DNM=nm -DPROGRAM=test_rules -DREFERENCE=test_forms "-DPATTERN=Modal::" -P NoSymbolsOf.cmake
function(symbols_of program out)
  execute_process(COMMAND ${NM} -C ${program}
                  COMMAND grep -E "${PATTERN}"
                  OUTPUT_VARIABLE found RESULTS_VARIABLE results)
  list(GET results 0 nm_result)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${program}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

symbols_of(${REFERENCE} in_reference)
if(in_reference STREQUAL "")
  message(FATAL_ERROR "no symbol matching ${PATTERN} in ${REFERENCE}: the look finds nothing anywhere")
endif()
symbols_of(${PROGRAM} in_program)
if(NOT in_program STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} links what it must not (${PATTERN}):\n${in_program}")
endif()
message(STATUS "${PROGRAM}: no symbol matching ${PATTERN}")
