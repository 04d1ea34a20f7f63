# Checks the built data packages.
#   CHECK=own:  quorrel-tool test passes on both, with one good entry per
#               packed file, and packing them again gives the same bytes.
#   CHECK=unar: an independent extractor (unar) reads back every file unchanged.
#   cmake -DCHECK=own|unar -DTOOL=... -DBUILD_DIR=... -DARTWORK_DIR=... -DTUNES_DIR=...
#         -DPASSWORD_FILE=... -DSCRATCH=... -P check_packages.cmake

include(${CMAKE_CURRENT_LIST_DIR}/package_contents.cmake)
set(PACK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pack_packages.cmake)

function(check_own kind package sources names)
  # The player's own reader, as quorrel-tool test runs it.
  set(password_args)
  if(kind STREQUAL "artwork")
    set(password_args --password-file ${PASSWORD_FILE})
  endif()
  unset(ENV{QUORREL_PASSWORD})
  execute_process(COMMAND ${TOOL} test ${package} ${password_args}
                  RESULT_VARIABLE result OUTPUT_VARIABLE report)
  message(STATUS "quorrel-tool test ${package}:\n${report}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quorrel-tool test failed on ${package}")
  endif()
  string(REGEX MATCHALL ": OK" passed "${report}")
  list(LENGTH passed passed_count)
  list(LENGTH names name_count)
  if(NOT passed_count EQUAL name_count)
    message(FATAL_ERROR "${package} holds ${passed_count} good entries, expected ${name_count}")
  endif()

  # Packed again from the same files: the same bytes.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTOOL=${TOOL} -DKIND=${kind} -DSOURCE_DIR=${sources}
            -DOUTPUT=${SCRATCH}/${kind}.again -DPASSWORD_FILE=${PASSWORD_FILE} -P ${PACK_SCRIPT}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packing ${kind} again failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${package} ${SCRATCH}/${kind}.again
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${package} does not rebuild bit-identically")
  endif()
  message(STATUS "${package}: passes quorrel-tool test and rebuilds bit-identically")
endfunction()

function(check_unar kind package sources names)
  find_program(UNAR unar REQUIRED)
  set(out ${SCRATCH}/${kind}.unar)
  set(args -q -no-directory -o ${out})
  if(kind STREQUAL "artwork")
    file(STRINGS ${PASSWORD_FILE} password LIMIT_COUNT 1)
    list(APPEND args -p ${password})
  endif()
  execute_process(COMMAND ${UNAR} ${args} ${package} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "unar cannot extract ${package}")
  endif()
  file(GLOB extracted RELATIVE ${out} ${out}/*)
  list(SORT extracted)
  set(expected ${names})
  list(SORT expected)
  if(NOT extracted STREQUAL expected)
    message(FATAL_ERROR "unar found [${extracted}] in ${package}, expected [${expected}]")
  endif()
  foreach(name ${extracted})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/${name} ${sources}/${name}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "unar's ${name} from ${package} differs from the packed file")
    endif()
  endforeach()
  message(STATUS "${package}: unar reads back every file unchanged")
endfunction()

if(NOT CHECK STREQUAL "own" AND NOT CHECK STREQUAL "unar")
  message(FATAL_ERROR "CHECK must be own or unar")
endif()
set(SCRATCH ${SCRATCH}/${CHECK})
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

foreach(kind artwork tunes)
  if(kind STREQUAL "artwork")
    set(package ${BUILD_DIR}/artwork.dat)
    set(sources ${ARTWORK_DIR})
    set(names ${ARTWORK_NAMES})
  else()
    set(package ${BUILD_DIR}/tunes.rar)
    set(sources ${TUNES_DIR})
    set(names ${TUNES_NAMES})
  endif()
  if(NOT EXISTS ${package})
    message(FATAL_ERROR "${package} has not been built")
  endif()
  if(CHECK STREQUAL "own")
    check_own(${kind} ${package} ${sources} "${names}")
  else()
    check_unar(${kind} ${package} ${sources} "${names}")
  endif()
endforeach()
