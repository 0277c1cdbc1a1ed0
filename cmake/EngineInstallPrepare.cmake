# Run by `cmake --install` before the Deep Search engine is copied. A link where the engine's
# folders go (an earlier install's, made from a build whose npm packages were a link to another
# tree's) would have the install write into what it leads to: it goes, and the folders are made
# afresh. A destination that holds a tree's own npm packages (their .corvane-lock, which no
# install copies) is a source or build tree reached through a link, and is left alone.
cmake_minimum_required(VERSION 3.25)
set(resources "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/corvane")
foreach(part deep-search deep-search/engine deep-search/engine/node_modules)
    if(IS_SYMLINK "${resources}/${part}")
        file(REMOVE "${resources}/${part}")
    endif()
endforeach()
if(EXISTS "${resources}/deep-search/engine/node_modules/.corvane-lock")
    file(REAL_PATH "${resources}" reached)
    message(FATAL_ERROR "${resources} leads to ${reached}, a tree's own Deep Search engine, which "
        "the install leaves alone")
endif()
