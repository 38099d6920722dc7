# Installs the build into PREFIX and fails when a program installed under
# PREFIX/bin holds a symbol of a test double or of the store's fault points.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DNM=... -P check_program_symbols.cmake
set(forbidden CFaultPoint CFakeImBackend CFakeHotkeyBackend)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing the build into ${PREFIX} failed")
endif()

file(GLOB programs ${PREFIX}/bin/*)
if(NOT programs)
  message(FATAL_ERROR "nothing was installed into ${PREFIX}/bin")
endif()

set(found)
list(JOIN forbidden "|" pattern)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${NM} -C ${program}
    RESULT_VARIABLE read OUTPUT_VARIABLE symbols ERROR_VARIABLE why)
  if(NOT read EQUAL 0)
    message(FATAL_ERROR "nm could not read ${program}: ${why}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${pattern})[^\n]*" hits "${symbols}")
  foreach(hit IN LISTS hits)
    list(APPEND found "${program}: ${hit}")
  endforeach()
  message(STATUS "${program}: checked")
endforeach()

if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "test doubles in the installed programs:\n${report}")
endif()
