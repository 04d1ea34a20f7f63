# Packs one of the two data packages with quorrel-tool, the same way for the
# build and for the check that the packages rebuild bit for bit.
#   cmake -DTOOL=quorrel-tool -DKIND=artwork|tunes -DSOURCE_DIR=... -DOUTPUT=...
#         [-DPASSWORD_FILE=...] -P pack_packages.cmake

include(${CMAKE_CURRENT_LIST_DIR}/package_contents.cmake)

if(KIND STREQUAL "artwork")
  set(NAMES ${ARTWORK_NAMES})
  set(OPTIONS --method best --password-file ${PASSWORD_FILE})
elseif(KIND STREQUAL "tunes")
  set(NAMES ${TUNES_NAMES})
  set(OPTIONS --method best --audio auto)
else()
  message(FATAL_ERROR "KIND must be artwork or tunes")
endif()

file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${TOOL} pack ${OUTPUT} ${NAMES} --base ${SOURCE_DIR} ${OPTIONS} --mtime ${PACKAGE_MTIME}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "packing ${OUTPUT} failed (${result})")
endif()
