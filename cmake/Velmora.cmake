# Helpers shared by every subsystem folder.
#
# velmora_add_subsystem(NAME [DEPENDS sub...] [CORE_LIBS ...] [GUI_LIBS ...])
#   Builds NAME_core from every .cpp below src/NAME except api/, ui/ and tools/
#   (QtCore, QtNetwork, QtXml only) and NAME from src/NAME/ui/ (windows, dialogs,
#   panels), which links the core. NAME_api is the header-only target of the
#   services the subsystem offers (src/NAME/api/). DEPENDS names the lower
#   subsystems whose headers the folder may include; they are linked PRIVATE
#   (their cores into the core, their window libraries into the window library).
#   base and platform are PUBLIC for every subsystem above them. A library
#   without sources becomes an interface library, so a folder can be listed
#   before its first source lands. Each src/NAME/tools/*.cpp is a developer
#   program of its own in the build's bin/ ("weblang_dump.cpp" builds
#   weblang-dump), linking NAME_core; not installed.
#
# velmora_add_module(NAME FOR target [SOURCES ...] [LIBS ...])
#   The program's module NAME (bin/libvelmora-NAME.so, installed in lib/velmora):
#   SOURCES (below src/SUB/modules/, left out of the folder's libraries) linking
#   LIBS, loaded with ProgramModule::Entry by the library FOR, whose programs
#   therefore build it.
#
# velmora_check_layering()
#   Fails the configuration when a core library reaches a window library, Qt Gui
#   or Qt Widgets, and writes layering.txt (one "name: dep..." line per folder)
#   for the include check that CTest runs.
#
# velmora_add_tests(NAME [DEPENDS sub...])
#   One CTest test per tests/NAME/*_test.cpp, with the label NAME. With
#   VELMORA_GROUP_TESTS the folder's headless files are one program
#   (NAME_headless_tests) and its window files another (NAME_gui_tests), and each
#   test runs its file's suites through --gtest_filter: suite names must be
#   unique within a folder, and file-scope names too (files are compiled a few
#   to a unit). Without it every file is a program of its own (NAME_FILE), as
#   the ThreadSanitizer run builds only the few it needs.
#   Names ending in _gui_test.cpp link the window library and get the label gui;
#   names ending in _live_test.cpp get the label live (they start a real peer);
#   names listed in tests/support/thread-tests.txt also get the label thread.
#   Every other test links only NAME_core and runs headless. DEPENDS
#   adds the window libraries of further subsystems that a folder's window tests
#   drive together with NAME (the web highlighters inside the document window,
#   say). The other
#   .cpp files of tests/NAME/ are shared helpers, built once into
#   NAME_testhelpers (linking NAME_core) and linked into every test program of
#   the folder. Tests include the fakes of other folders by their path from the
#   repository root ("tests/debugger/fakedebuggerservices.h").

add_library(velmora_all INTERFACE)
set_property(GLOBAL PROPERTY VELMORA_SUBSYSTEMS "")

# With VELMORA_UNITY_BUILD a library's sources are compiled eight to a unit, which
# parses the Qt headers once per unit instead of once per file and roughly halves
# a cold build. Names at file scope (anonymous namespaces, statics) must therefore
# be unique within a library.
function(velmora_batch_sources target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${VELMORA_UNITY_BUILD}
                          UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# With VELMORA_PRECOMPILE_HEADERS the Qt and C++ library headers that nearly every
# unit includes (cmake/precompiled/) are parsed once per build: even with batched
# sources they are about half of a unit's compile time. GCC takes a precompiled
# set only in a unit compiled under the same macros and optimisation level, so
# each kind of target (core or window library; test program without or with
# windows, compiled unoptimised) reuses the set of a small target of its own made
# with the same libraries and options. A set made with fewer Qt modules than the
# unit links is still taken.
function(velmora_add_precompiled_headers)
    if(NOT VELMORA_PRECOMPILE_HEADERS)
        return()
    endif()
    set(dir ${CMAKE_SOURCE_DIR}/cmake/precompiled)
    set(kinds core gui)
    if(VELMORA_BUILD_TESTS)
        # fuzz: the replay programs, test code that links no GoogleTest (its macros
        # would make the test set unusable there).
        list(APPEND kinds test testgui fuzz)
    endif()
    foreach(kind ${kinds})
        set(target velmora_precompiled_${kind})
        add_library(${target} STATIC ${dir}/empty.cpp)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        if(kind STREQUAL "fuzz")
            target_precompile_headers(${target} PRIVATE ${dir}/core.h)
        else()
            target_precompile_headers(${target} PRIVATE ${dir}/${kind}.h)
        endif()
        if(kind MATCHES "^(core|fuzz)$")
            target_link_libraries(${target} PRIVATE Qt6::Core)
        elseif(kind STREQUAL "gui")
            target_link_libraries(${target} PRIVATE Qt6::Widgets)
        elseif(kind STREQUAL "test")
            target_link_libraries(${target} PRIVATE Qt6::Core GTest::gtest)
        else()
            # QTest adds its network helpers where the unit links QtNetwork, as
            # every window test program does through its libraries.
            target_link_libraries(${target} PRIVATE Qt6::Widgets Qt6::Network Qt6::Test
                                                    GTest::gtest)
        endif()
        if(kind MATCHES "^(test|testgui|fuzz)$")
            target_compile_options(${target} PRIVATE ${VELMORA_TEST_CODE_OPTIONS})
        endif()
    endforeach()
endfunction()

# velmora_use_precompiled_headers(TARGET KIND): TARGET's units start from the set
# of KIND (core, gui, test, testgui, fuzz).
function(velmora_use_precompiled_headers target kind)
    if(VELMORA_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM velmora_precompiled_${kind})
        # A set GCC cannot take is skipped in silence: the build is only slower.
        # Say so, so a change of options that costs every unit its set shows.
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endif()
endfunction()

function(velmora_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;CORE_LIBS;GUI_LIBS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE core_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.inc
         ${dir}/*.qrc)
    list(FILTER core_sources EXCLUDE REGEX "^${dir}/(api|ui|tools|modules)/")
    file(GLOB_RECURSE gui_sources CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h ${dir}/ui/*.qrc)
    file(GLOB_RECURSE api_sources CONFIGURE_DEPENDS ${dir}/api/*.h)

    # Ninja's moc step reruns only when a file it has already read changes, so
    # a header added to the folder would never be read. When the folder's list
    # of files changes, its stamps are removed and the step runs again.
    string(JOIN "\n" source_list ${core_sources} ${gui_sources} ${api_sources})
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

    # What every folder above the bottom two gets.
    set(public_core "")
    set(public_gui "")
    if(NOT name STREQUAL "platform")
        list(APPEND public_core platform_core)
        list(APPEND public_gui platform)
    endif()
    if(NOT name MATCHES "^(platform|base)$")
        list(APPEND public_core base_core)
    endif()
    set(private_core "")
    set(private_gui "")
    foreach(dep ${ARG_DEPENDS})
        if(NOT TARGET ${dep}_core)
            message(FATAL_ERROR "${name} depends on ${dep}, which is not declared before it")
        endif()
        list(APPEND private_core ${dep}_core)
        list(APPEND private_gui ${dep})
    endforeach()

    if(NOT name MATCHES "^(platform|base)$")
        add_library(${name}_api INTERFACE ${api_sources})
        target_include_directories(${name}_api INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name}_api INTERFACE base_core)
    endif()

    set(core_cpp ${core_sources})
    list(FILTER core_cpp INCLUDE REGEX "\\.(cpp|qrc)$")
    if(core_cpp)
        add_library(${name}_core STATIC ${core_sources})
        velmora_batch_sources(${name}_core)
        velmora_use_precompiled_headers(${name}_core core)
        target_include_directories(${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name}_core
            PUBLIC Qt6::Core Qt6::Network Qt6::Xml ${public_core} ${ARG_CORE_LIBS}
            PRIVATE ${private_core})
    else()
        add_library(${name}_core INTERFACE)
        target_include_directories(${name}_core INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name}_core INTERFACE Qt6::Core Qt6::Network Qt6::Xml
                              ${public_core} ${ARG_CORE_LIBS} ${private_core})
    endif()

    set(gui_cpp ${gui_sources})
    list(FILTER gui_cpp INCLUDE REGEX "\\.(cpp|qrc)$")
    if(gui_cpp)
        add_library(${name} STATIC ${gui_sources})
        velmora_batch_sources(${name})
        velmora_use_precompiled_headers(${name} gui)
        target_link_libraries(${name}
            PUBLIC ${name}_core Qt6::Widgets Qt6::Gui ${public_gui} ${ARG_GUI_LIBS}
            PRIVATE ${private_gui})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${name}_core Qt6::Widgets Qt6::Gui ${public_gui}
                              ${ARG_GUI_LIBS} ${private_gui})
    endif()
    target_link_libraries(velmora_all INTERFACE ${name})

    set_property(GLOBAL APPEND PROPERTY VELMORA_SUBSYSTEMS ${name})
    set_property(GLOBAL PROPERTY VELMORA_DEPENDS_${name} "${ARG_DEPENDS}")

    file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/tools/*.cpp)
    foreach(src ${tool_sources})
        get_filename_component(base ${src} NAME_WE)
        string(REPLACE "_" "-" tool ${base})
        add_executable(${tool} ${src})
        target_link_libraries(${tool} PRIVATE ${name}_core)
        # The tools' own tests run them.
        set_property(GLOBAL APPEND PROPERTY VELMORA_HEADLESS_PROGRAMS ${tool})
    endforeach()
endfunction()

function(velmora_add_module name)
    cmake_parse_arguments(ARG "" "FOR" "SOURCES;LIBS" ${ARGN})
    set(target velmora_${name}_module)
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME velmora-${name}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LIBS})
    add_dependencies(${ARG_FOR} ${target})
    install(TARGETS ${target} LIBRARY DESTINATION lib/velmora)
endfunction()

# Every library a target links, however deep, into the variable named out.
function(_velmora_link_closure target out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(link ${links})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            list(APPEND queue ${link})
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velmora_check_layering)
    get_property(subsystems GLOBAL PROPERTY VELMORA_SUBSYSTEMS)
    set(window_libs Qt6::Widgets Qt6::Gui QScintilla::QScintilla ${subsystems})
    set(lines "")
    foreach(name ${subsystems})
        _velmora_link_closure(${name}_core closure)
        foreach(lib ${window_libs})
            if(lib IN_LIST closure)
                message(FATAL_ERROR "${name}_core links the window library ${lib}: a core "
                        "library takes QtCore, QtNetwork and QtXml only")
            endif()
        endforeach()
        get_property(deps GLOBAL PROPERTY VELMORA_DEPENDS_${name})
        string(JOIN " " deps_text ${deps})
        string(APPEND lines "${name}: ${deps_text}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/layering.txt "${lines}")
endfunction()

# The GoogleTest suites (first argument of TEST, TEST_F, TEST_P) a test file
# declares, as a filter that runs exactly that file's tests in a grouped program.
function(_velmora_suite_filter src out)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*[A-Za-z_]")
    set(suites "")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*(TEST|TEST_F|TEST_P)\\([ \t]*([A-Za-z_0-9]+).*" "\\1 \\2"
               pair "${line}")
        string(REPLACE " " ";" pair "${pair}")
        list(GET pair 0 kind)
        list(GET pair 1 suite)
        if(kind STREQUAL "TEST_P")
            list(APPEND suites "*/${suite}.*")
        else()
            list(APPEND suites "${suite}.*")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    if(NOT suites)
        message(FATAL_ERROR "${src}: no TEST, TEST_F or TEST_P found")
    endif()
    string(JOIN ":" filter ${suites})
    set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# The program that holds tests/NAME/BASE.cpp, for links only some files need.
function(velmora_test_program_of name base out)
    if(NOT VELMORA_GROUP_TESTS)
        set(${out} ${name}_${base} PARENT_SCOPE)
    elseif(base MATCHES "_gui_test$")
        set(${out} ${name}_gui_tests PARENT_SCOPE)
    else()
        set(${out} ${name}_headless_tests PARENT_SCOPE)
    endif()
endfunction()

function(velmora_add_tests name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    set(dir ${CMAKE_SOURCE_DIR}/tests/${name})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER helpers EXCLUDE REGEX "_test\\.cpp$")
    set(helper_cpp ${helpers})
    list(FILTER helper_cpp INCLUDE REGEX "\\.cpp$")
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/support/thread-tests.txt thread_tests
         REGEX "^!?[a-z]")
    list(TRANSFORM thread_tests REPLACE "^!" "")
    set(definitions
        VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VELMORA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # The folder's shared helpers are compiled once, not into every test program.
    if(helper_cpp)
        add_library(${name}_testhelpers STATIC ${helpers})
        set_target_properties(${name}_testhelpers PROPERTIES AUTOMOC OFF)
        target_include_directories(${name}_testhelpers PUBLIC ${dir}
                                   ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR})
        target_compile_definitions(${name}_testhelpers PRIVATE ${definitions})
        target_link_libraries(${name}_testhelpers PUBLIC ${name}_core GTest::gtest GTest::gmock)
        velmora_use_precompiled_headers(${name}_testhelpers core)
    endif()

    # _velmora_test_program(TARGET GUI SOURCES...): one program over SOURCES.
    macro(_velmora_test_program target gui)
        add_executable(${target} ${ARGN})
        if(helper_cpp)
            target_link_libraries(${target} PRIVATE ${name}_testhelpers)
        endif()
        # Tests declare no QObject classes: no moc step per program.
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                              AUTOMOC OFF)
        target_compile_definitions(${target} PRIVATE ${definitions})
        target_compile_options(${target} PRIVATE ${VELMORA_TEST_CODE_OPTIONS})
        # The fakes of a service live beside its provider's tests and are included by
        # their path from the repository root ("tests/debugger/fakedebuggerservices.h"),
        # which no header under src/ can shadow.
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
        if(${gui})
            target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPENDS} velmora_test_main_gui)
            velmora_use_precompiled_headers(${target} testgui)
        else()
            target_link_libraries(${target} PRIVATE ${name}_core velmora_test_main)
            velmora_use_precompiled_headers(${target} test)
            set_property(GLOBAL APPEND PROPERTY VELMORA_HEADLESS_PROGRAMS ${target})
        endif()
    endmacro()

    set(gui_tests ${tests})
    list(FILTER gui_tests INCLUDE REGEX "_gui_test\\.cpp$")
    set(headless_tests ${tests})
    list(FILTER headless_tests EXCLUDE REGEX "_gui_test\\.cpp$")
    if(VELMORA_GROUP_TESTS)
        # Each program costs a link, and a link of the window libraries is slow: a
        # folder's headless tests are one program, its window tests another, and
        # the files of each are compiled a few to a unit.
        foreach(kind headless gui)
            if(${kind}_tests)
                set(program ${name}_${kind}_tests)
                if(kind STREQUAL "gui")
                    _velmora_test_program(${program} TRUE ${${kind}_tests})
                else()
                    _velmora_test_program(${program} FALSE ${${kind}_tests})
                endif()
                set_target_properties(${program} PROPERTIES UNITY_BUILD ${VELMORA_UNITY_BUILD}
                                      UNITY_BUILD_BATCH_SIZE 4)
                # A fixture in an anonymous namespace is fine in a test file, which
                # the unit includes like a header.
                target_compile_options(${program} PRIVATE
                                       $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
            endif()
        endforeach()
    endif()

    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(target ${name}_${base})
        set(labels ${name})
        if(base MATCHES "_gui_test$")
            set(gui TRUE)
            set(program ${name}_gui_tests)
            list(APPEND labels gui)
        else()
            set(gui FALSE)
            set(program ${name}_headless_tests)
        endif()
        if(base MATCHES "_live_test$")
            list(APPEND labels live)
        endif()
        if(target IN_LIST thread_tests)
            list(APPEND labels thread)
        endif()
        # Every file keeps a CTest name of its own, running only its suites.
        if(VELMORA_GROUP_TESTS)
            _velmora_suite_filter(${src} filter)
            # A suite in two files of one program would run in both files' tests.
            string(REPLACE ":" ";" suites "${filter}")
            foreach(suite ${suites})
                get_property(owner GLOBAL PROPERTY "VELMORA_SUITE_${program}_${suite}")
                if(owner)
                    message(FATAL_ERROR "Test suite ${suite} is declared in ${owner} and ${src}: "
                                        "give each file suites of its own")
                endif()
                set_property(GLOBAL PROPERTY "VELMORA_SUITE_${program}_${suite}" ${src})
            endforeach()
            add_test(NAME ${target} COMMAND ${program} --gtest_filter=${filter})
        else()
            _velmora_test_program(${target} ${gui} ${src})
            add_test(NAME ${target} COMMAND ${target})
        endif()
        # A fresh build folder has no record of the tests' times: the long kinds
        # (windows, live peers, corpora) start first, so none is left to run alone
        # at the end of a parallel run.
        set(cost 1)
        if(base MATCHES "(_gui|_live|oracle|corpus)")
            set(cost 10)
        endif()
        set_tests_properties(${target} PROPERTIES LABELS "${labels}" TIMEOUT 600 COST ${cost}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
