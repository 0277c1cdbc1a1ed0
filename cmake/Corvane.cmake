# corvane_library(<folder> SOURCES ... DEPENDS ...)
# One static library per source folder, named corvane_<folder>, included as "<folder>/Type.h".
function(corvane_library folder)
    cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(corvane_${folder} STATIC ${L_SOURCES})
    target_include_directories(corvane_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(corvane_${folder} PUBLIC ${L_DEPENDS})
endfunction()

# corvane_test(<name> LABELS unit|gui|x11|dbus ... SOURCES ... LIBS ...)
# gui and x11 tests get a QGuiApplication, the others a QCoreApplication. x11 tests run under their
# own Xvfb, dbus tests under their own session bus.
function(corvane_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${name} ${T_SOURCES})
    if("gui" IN_LIST T_LABELS OR "x11" IN_LIST T_LABELS)
        target_link_libraries(${name} PRIVATE corvane_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE corvane_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    set(command $<TARGET_FILE:${name}>)
    set(env "CORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "CORVANE_BUILD_DIR=${PROJECT_BINARY_DIR}"
        "CORVANE_PELM=$<TARGET_FILE:pelm>")
    if("dbus" IN_LIST T_LABELS)
        list(PREPEND command dbus-run-session --)
    endif()
    if("x11" IN_LIST T_LABELS)
        list(PREPEND command ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb)
        list(APPEND env QT_QPA_PLATFORM=xcb)
    elseif("gui" IN_LIST T_LABELS)
        list(APPEND env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
endfunction()

# corvane_folder_library(<folder> [SUBFOLDERS ...] DEPENDS ...): the library of one source folder
# from every .cpp and .h in it and in the subfolders it names (included as
# "<folder>/<subfolder>/Type.h"), so new files join without editing this list.
function(corvane_folder_library folder)
    cmake_parse_arguments(L "" "" "SUBFOLDERS;DEPENDS" ${ARGN})
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub IN LISTS L_SUBFOLDERS)
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    if(NOT sources)
        return()
    endif()
    corvane_library(${folder} SOURCES ${sources} DEPENDS ${L_DEPENDS})
    # moc looks again only at files it already knows: a header that joins the folder (a merge, a
    # new type) would stay unseen until a clean build, so a changed list sends it over them all.
    set(listing ${CMAKE_CURRENT_BINARY_DIR}/sources.txt)
    set(before "")
    if(EXISTS ${listing})
        file(READ ${listing} before)
    endif()
    if(NOT before STREQUAL "${sources}")
        file(WRITE ${listing} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/corvane_${folder}_autogen/timestamp)
    endif()
endfunction()

# corvane_test_kit(<target> SOURCES ... LIBS ...): sources shared by several test programs,
# compiled once. An object library, so that every object (a static initializer too) still lands
# in each program that links it.
function(corvane_test_kit target)
    cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} OBJECT ${K_SOURCES})
    target_link_libraries(${target} PUBLIC corvane_test_support ${K_LIBS})
endfunction()

# corvane_folder_tests(<folder> LIBS ...): one test program per tests/<folder>/*Test.cpp. The name
# tells the label: FooTest.cpp is unit, FooGuiTest.cpp gui, FooX11Test.cpp x11, FooDbusTest.cpp
# dbus, FooDbusX11Test.cpp both. Other .cpp files of the folder are shared by all its tests,
# compiled once into the kit corvane_<folder>_testkit.
function(corvane_folder_tests folder)
    cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
    set(dir ${PROJECT_SOURCE_DIR}/tests/${folder})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
    file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(shared ${all})
    if(tests)
        list(REMOVE_ITEM shared ${tests})
    endif()
    set(kit)
    if(shared)
        set(kit corvane_${folder}_testkit)
        corvane_test_kit(${kit} SOURCES ${shared} LIBS corvane_${folder} ${F_LIBS})
    endif()
    foreach(test IN LISTS tests)
        get_filename_component(base ${test} NAME_WE)
        if(base MATCHES "DbusX11Test$")
            set(label x11 dbus)
        elseif(base MATCHES "X11Test$")
            set(label x11)
        elseif(base MATCHES "GuiTest$")
            set(label gui)
        elseif(base MATCHES "DbusTest$")
            set(label dbus)
        else()
            set(label unit)
        endif()
        corvane_test(${folder}_${base} LABELS ${label} SOURCES ${test}
            LIBS ${kit} corvane_${folder} ${F_LIBS})
    endforeach()
endfunction()

# corvane_qml_module(<folder> URI <uri> [IMPORTS <uri>...] [PLUGIN <Class>] QML_FILES ...): the
# folder's views and the C++ types its headers mark QML_ELEMENT, as the QML module <uri> on
# corvane_<folder>. The views are compiled ahead of time and the module lands in the default
# import path (the resources' qt-project.org/imports), so `import <uri>` works in any engine of a
# program that links the folder. A view in a subfolder keeps the module's flat layout
# (Corvane/Menu/ActionRow.qml), so the views name each other directly. IMPORTS names the modules
# below whose types its C++ types use; PLUGIN a plugin class of the folder's own in
# module/<Class>.cpp, in place of the generated one (for a module that does more than register
# its types). A test, <folder>_qmllint, lints every view against the modules' types.
function(corvane_qml_module folder)
    cmake_parse_arguments(M "" "URI;PLUGIN" "IMPORTS;QML_FILES" ${ARGN})
    set(target corvane_${folder})
    set(headers ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(file IN LISTS M_QML_FILES)
        get_filename_component(name ${file} NAME)
        get_filename_component(dir ${file} DIRECTORY)
        if(dir)
            set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
        endif()
    endforeach()
    file(GLOB subfolders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(sub IN LISTS subfolders)
        if(IS_DIRECTORY ${sub})
            list(APPEND headers ${sub})
        endif()
    endforeach()
    set(plugin)
    if(M_PLUGIN)
        set(plugin NO_GENERATE_PLUGIN_SOURCE CLASS_NAME ${M_PLUGIN})
    endif()
    qt_add_qml_module(${target} URI ${M_URI} VERSION 1.0 RESOURCE_PREFIX /qt-project.org/imports
        DEPENDENCIES QtQuick ${M_IMPORTS} ${plugin} QML_FILES ${M_QML_FILES})
    if(M_PLUGIN)
        target_sources(${target}plugin PRIVATE module/${M_PLUGIN}.cpp)
        target_link_libraries(${target}plugin PRIVATE ${target})
    endif()
    # The generated registrations include each header by its bare name.
    target_include_directories(${target} PRIVATE ${headers})
    # Whatever links the folder gets its module: the static plugin imports itself when linked.
    target_link_libraries(${target} INTERFACE ${target}plugin)

    string(REPLACE "." "_" rcc ${M_URI})
    set(sources)
    foreach(file IN LISTS M_QML_FILES)
        list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    add_test(NAME ${folder}_qmllint
        COMMAND $<TARGET_FILE:Qt6::qmllint> --bare -I ${QT_QML_OUTPUT_DIRECTORY}
            -I ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}
            --resource ${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmake_${rcc}.qrc
            --resource ${CMAKE_CURRENT_BINARY_DIR}/.rcc/${target}_raw_qml_0.qrc ${sources}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${folder}_qmllint PROPERTIES LABELS unit)
endfunction()
