# The Wayland client libraries, and client code for Wayland protocols made by
# wayland-scanner into the build tree (Debian's libwayland-dev,
# wayland-protocols and libxkbcommon-dev).
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-scanner and wayland-protocols are needed (scripts/install-deps.sh installs them)")
endif()

# quorrel_wayland_protocol(target name xml): compiles the client code of the
# protocol `xml` into `target`, whose sources, and those of what links it,
# include it as "name-client-protocol.h". `xml` is a path under
# wayland-protocols' folder (stable/xdg-shell/xdg-shell.xml) or an absolute one.
function(quorrel_wayland_protocol target name xml)
  if(NOT IS_ABSOLUTE ${xml})
    set(xml ${WAYLAND_PROTOCOLS_DIR}/${xml})
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  set(header ${folder}/${name}-client-protocol.h)
  set(code ${folder}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
                     COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
                     DEPENDS ${xml}
                     COMMENT "Generating the Wayland client code of ${name}"
                     VERBATIM)
  target_sources(${target} PRIVATE ${header} ${code})
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
