# Read by cpack: the package's Depends are the shared libraries the executable and the web sign-in
# module link, as dpkg-shlibdeps names their packages, and the QML modules the views import (see
# QmlPackages.cmake). Only those two binaries are looked at: the rest is data and the engine's
# plain JavaScript, and CPack's own scan runs `file` on each of its thousands of files. (The
# module's symbols from the executable are not any package's.)
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR CORVANE_SHLIBS_ADDED)
    return()
endif()
set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${CORVANE_EXECUTABLES} WORKING_DIRECTORY "${work}"
    OUTPUT_VARIABLE shlibs ERROR_VARIABLE errors RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT shlibs MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${CORVANE_EXECUTABLES}: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" shlibs "${shlibs}")
include("${CMAKE_CURRENT_LIST_DIR}/QmlPackages.cmake")
corvane_qml_packages("${CORVANE_VIEWS}" "${CORVANE_QML_DIR}" qml)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${shlibs} ${qml} ${CPACK_DEBIAN_PACKAGE_DEPENDS})
set(CORVANE_SHLIBS_ADDED TRUE)
