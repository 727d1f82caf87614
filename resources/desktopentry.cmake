# Writes the desktop entry at install time, when the prefix is known (`cmake --install
# --prefix` sets it then, not at configure time): its Exec line names the launcher by its
# installed absolute path, so a prefix whose bin/ is not on PATH starts from the menu too.
# ZULAUF_DESKTOP_TEMPLATE is set by the install code that includes this script.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(launcher "${prefix}/bin/zulauf3-start")

# The path as one quoted argument of the Exec key: inside the quotes a backslash, a double
# quote, a backquote and a dollar sign are escaped with a backslash, a percent sign is
# doubled (it would start a field code), and then every backslash is doubled once more,
# because the key's value is itself a string with backslash escapes.
set(quoted "${launcher}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" ZULAUF_LAUNCHER_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${prefix}/share/applications/zulauf3.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${ZULAUF_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
