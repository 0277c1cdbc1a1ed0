# The installed layout, for `cmake --install` and the Debian package alike: <prefix>/bin/corvane,
# its resources in <prefix>/share/corvane (the app finds them from its own place, see
# platform/InstallLayout.h, so these folders are fixed), a desktop entry, an icon and the
# AppStream metainfo.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    # A user installs into their own prefix, root into /usr/local.
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0" AND DEFINED ENV{HOME})
        set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
    endif()
endif()

set(app_id com.pelm.corvane.menu-bar)
set(desktop_files ${PROJECT_SOURCE_DIR}/src/resources/desktop)
install(PROGRAMS $<TARGET_FILE:CorvaneMenuBar> DESTINATION bin RENAME corvane)
# Beside the app, where Deep Search looks for the session tools' own executable.
install(PROGRAMS $<TARGET_FILE:corvane-session-tool> DESTINATION bin)
# The web sign-in module the app loads when a hidden sign-in runs (InstallLayout::webSignIn).
install(TARGETS corvane-web-signin LIBRARY DESTINATION lib/corvane)
# The npm packages' source maps and type declarations (a third of them) are never read at run time.
install(DIRECTORY ${PROJECT_BINARY_DIR}/src/resources/deep-search DESTINATION share/corvane
    USE_SOURCE_PERMISSIONS OPTIONAL MESSAGE_NEVER PATTERN .placed EXCLUDE
    PATTERN *.map EXCLUDE PATTERN *.d.ts EXCLUDE PATTERN *.d.mts EXCLUDE PATTERN *.d.cts EXCLUDE)
install(FILES ${desktop_files}/${app_id}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${desktop_files}/${app_id}.metainfo.xml DESTINATION share/metainfo)
# The desktop entry names the installed executable, known only once the prefix is.
install(CODE "set(CORVANE_DESKTOP_TEMPLATE \"${desktop_files}/${app_id}.desktop.in\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/DesktopEntry.cmake)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR Pelm)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion for Pelm's model gateway")
set(CPACK_PACKAGE_DESCRIPTION "Shows the day's AI spend, budget and usage in the menu bar, signs in
through the pelm command-line tool, keeps the coding agents on this computer
connected to the gateway, and finds past agent sessions by keywords or by
Deep Search.")
# Installed under DESTDIR, so the desktop entry names /usr/bin/corvane, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pelm <corvane@pelm.ai>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://corvane.pelm.ai)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)
# The libraries the executable and the web sign-in module link come from dpkg-shlibdeps
# (cmake/PackageDepends.cmake); what the app loads at run time otherwise is named here.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/PackageDepends.cmake CONTENT
    "set(CORVANE_EXECUTABLES \"$<TARGET_FILE:CorvaneMenuBar>;$<TARGET_FILE:corvane-web-signin>\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/PackageDepends.cmake)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
    qml6-module-qtquick-templates qml6-module-qtquick-shapes qml6-module-qtqml
    qml6-module-qtqml-models qml6-module-qtqml-workerscript)
# Deep Search's engine runs on node 20.6 or newer; without it Deep Search keeps to keyword
# matches, so the package still installs where the system's node is older.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nodejs (>= 20.6), xdg-utils, zstd, tmux")
include(CPack)
