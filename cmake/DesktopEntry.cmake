# Run by `cmake --install`: writes the desktop entry from CORVANE_DESKTOP_TEMPLATE with its Exec
# line naming <prefix>/bin/corvane, quoted and escaped as desktop entries want (the app's own
# entries go through platform/ExecLine the same way).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/corvane")
string(REPLACE "%" "%%" exec "${program}")
if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
file(READ "${CORVANE_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
set(path "$ENV{DESTDIR}${prefix}/share/applications/com.pelm.corvane.menu-bar.desktop")
message(STATUS "Installing: ${path}")
file(WRITE "${path}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
