# Stages the Windows zip's folder and packs it (run by windows/CMakeLists.txt).
#   STAGE     the folder to fill; its name is the folder inside the zip
#   ZIP       the zip to write
#   STRIP     the target's strip program
#   PROGRAMS  programs, copied and stripped
#   FILES     SOURCE=NAME pairs, copied into the folder
#   LICENCES  SOURCE=NAME pairs, copied into the folder's licences/
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/licences)

foreach(program ${PROGRAMS})
  get_filename_component(name ${program} NAME)
  file(COPY_FILE ${program} ${STAGE}/${name})
  execute_process(COMMAND ${STRIP} ${STAGE}/${name} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

function(copy_pairs pairs folder)
  foreach(pair ${pairs})
    string(FIND "${pair}" "=" at REVERSE)
    string(SUBSTRING "${pair}" 0 ${at} source)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${pair}" ${after} -1 name)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "Missing ${source} for the zip")
    endif()
    file(COPY_FILE ${source} ${folder}/${name})
  endforeach()
endfunction()
copy_pairs("${FILES}" ${STAGE})
copy_pairs("${LICENCES}" ${STAGE}/licences)

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
