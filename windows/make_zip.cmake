# Stages the Windows zip's folder and packs it (run by windows/CMakeLists.txt).
#   STAGE     the folder to fill; its name is the folder inside the zip
#   ZIP       the zip to write
#   STRIP     the target's strip program
#   PROGRAMS  programs, copied and stripped
#   FILES     SOURCE=NAME pairs, copied into the folder
#   LICENCES  SOURCE=NAME pairs, copied into the folder's licences/
#   NSIS_LIST the installer's list of the folder's files to write
# Text files (.txt, .md) are written for Windows' editors: CRLF line endings,
# and a UTF-8 byte-order mark on any that is not plain ASCII (Notepad before
# Windows 10 1809 shows LF-only text as one line, and reads unmarked text in
# the ANSI code page).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/licences)

foreach(program ${PROGRAMS})
  get_filename_component(name ${program} NAME)
  file(COPY_FILE ${program} ${STAGE}/${name})
  execute_process(COMMAND ${STRIP} ${STAGE}/${name} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

function(write_windows_text source target)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  set(mark "")
  string(ASCII 239 187 191 bom)
  string(REGEX MATCH "[^\t\r\n -~]" wide "${text}")
  string(FIND "${text}" "${bom}" at)
  if(wide AND NOT at EQUAL 0)
    set(mark "${bom}")
  endif()
  file(WRITE ${target} "${mark}${text}")
endfunction()

function(copy_pairs pairs folder)
  foreach(pair ${pairs})
    string(FIND "${pair}" "=" at REVERSE)
    string(SUBSTRING "${pair}" 0 ${at} source)
    math(EXPR after "${at} + 1")
    string(SUBSTRING "${pair}" ${after} -1 name)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "Missing ${source} for the zip")
    endif()
    if(name MATCHES "\\.(txt|md)$")
      write_windows_text(${source} ${folder}/${name})
    else()
      file(COPY_FILE ${source} ${folder}/${name})
    endif()
  endforeach()
endfunction()
copy_pairs("${FILES}" ${STAGE})
copy_pairs("${LICENCES}" ${STAGE}/licences)

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)

# The installer's list (windows/installer.nsi): a macro installing each file
# of the folder, and one removing exactly those.
file(GLOB_RECURSE staged RELATIVE ${STAGE} ${STAGE}/*)
list(SORT staged)
set(install "!macro quorrel_install\n")
set(uninstall "!macro quorrel_uninstall\n")
set(folders "")
foreach(file ${staged})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  if(folder)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
    list(APPEND folders ${windows_folder})
  else()
    string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND install "  File \"${STAGE}/${file}\"\n")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder ${folders})
  string(APPEND uninstall "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND uninstall "!macroend\n")
file(WRITE ${NSIS_LIST} "${install}${uninstall}")
