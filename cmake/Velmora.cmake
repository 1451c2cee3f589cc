# Helpers shared by every subsystem folder.
#
# velmora_add_subsystem(NAME [CORE_LIBS ...] [GUI_LIBS ...])
#   Builds NAME_core from every .cpp below src/NAME except ui/ and tools/ (QtCore,
#   QtNetwork, QtXml only) and NAME from src/NAME/ui/ (windows, dialogs, panels),
#   which links the core. A library without sources becomes an interface library,
#   so a folder can be listed before its first source lands. Each
#   src/NAME/tools/*.cpp is a developer program of its own in the build's bin/
#   ("weblang_dump.cpp" builds weblang-dump), linking NAME_core; not installed.
#
# velmora_add_tests(NAME)
#   One test program per tests/NAME/*_test.cpp, run by CTest with the label NAME.
#   Names ending in _gui_test.cpp link the window library and get the label gui;
#   names ending in _live_test.cpp get the label live (they start a real peer).
#   Every other test links only NAME_core and runs headless. The other .cpp files of
#   tests/NAME/ are shared helpers, built once into NAME_testhelpers (linking
#   NAME_core) and linked into every test program of the folder.

add_library(velmora_all INTERFACE)

function(velmora_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "CORE_LIBS;GUI_LIBS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(FILTER core_sources EXCLUDE REGEX "^${dir}/(ui|tools)/")
    file(GLOB_RECURSE gui_sources CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h ${dir}/ui/*.qrc)

    # Ninja's moc step reruns only when a file it has already read changes, so
    # a header added to the folder would never be read. When the folder's list
    # of files changes, its stamps are removed and the step runs again.
    string(JOIN "\n" source_list ${core_sources} ${gui_sources})
    set(source_list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(old_source_list "")
    if(EXISTS ${source_list_file})
        file(READ ${source_list_file} old_source_list)
    endif()
    if(NOT old_source_list STREQUAL source_list)
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_core_autogen/timestamp
                    ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
        file(WRITE ${source_list_file} "${source_list}")
    endif()

    set(core_cpp ${core_sources})
    list(FILTER core_cpp INCLUDE REGEX "\\.(cpp|qrc)$")
    if(core_cpp)
        add_library(${name}_core STATIC ${core_sources})
        target_include_directories(${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name}_core PUBLIC Qt6::Core Qt6::Network Qt6::Xml ${ARG_CORE_LIBS})
    else()
        add_library(${name}_core INTERFACE)
        target_include_directories(${name}_core INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name}_core INTERFACE Qt6::Core Qt6::Network Qt6::Xml ${ARG_CORE_LIBS})
    endif()

    set(gui_cpp ${gui_sources})
    list(FILTER gui_cpp INCLUDE REGEX "\\.(cpp|qrc)$")
    if(gui_cpp)
        add_library(${name} STATIC ${gui_sources})
        target_link_libraries(${name} PUBLIC ${name}_core Qt6::Widgets Qt6::Gui ${ARG_GUI_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${name}_core Qt6::Widgets Qt6::Gui ${ARG_GUI_LIBS})
    endif()
    target_link_libraries(velmora_all INTERFACE ${name})

    file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/tools/*.cpp)
    foreach(src ${tool_sources})
        get_filename_component(base ${src} NAME_WE)
        string(REPLACE "_" "-" tool ${base})
        add_executable(${tool} ${src})
        target_link_libraries(${tool} PRIVATE ${name}_core)
    endforeach()
endfunction()

function(velmora_add_tests name)
    set(dir ${CMAKE_SOURCE_DIR}/tests/${name})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER helpers EXCLUDE REGEX "_test\\.cpp$")
    set(helper_cpp ${helpers})
    list(FILTER helper_cpp INCLUDE REGEX "\\.cpp$")
    set(definitions
        VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VELMORA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # The folder's shared helpers are compiled once, not into every test program.
    if(helper_cpp)
        add_library(${name}_testhelpers STATIC ${helpers})
        target_include_directories(${name}_testhelpers PUBLIC ${dir}
                                   ${CMAKE_SOURCE_DIR}/tests/support)
        target_compile_definitions(${name}_testhelpers PRIVATE ${definitions})
        target_link_libraries(${name}_testhelpers PUBLIC ${name}_core GTest::gtest GTest::gmock)
    endif()
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(target ${name}_${base})
        add_executable(${target} ${src})
        if(helper_cpp)
            target_link_libraries(${target} PRIVATE ${name}_testhelpers)
        endif()
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_compile_definitions(${target} PRIVATE ${definitions})
        set(labels ${name})
        if(base MATCHES "_gui_test$")
            target_link_libraries(${target} PRIVATE ${name} velmora_test_main_gui)
            list(APPEND labels gui)
        else()
            target_link_libraries(${target} PRIVATE ${name}_core velmora_test_main)
        endif()
        if(base MATCHES "_live_test$")
            list(APPEND labels live)
        endif()
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 600
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
