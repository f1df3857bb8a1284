# Helper functions for the parts of the suite.

# Precompiled headers: the standard and Qt headers that nearly every unit of
# the suite includes, compiled once per build folder and taken by every static
# library, program and test, whose compile options agree with those of the
# target that compiles them (a header compiled with other options would be
# read anew, which -Winvalid-pch reports). The suite's shared libraries (their
# visibility differs) and the fuzz targets build without them, and so does a
# build with PZ_PRECOMPILED_HEADERS=OFF: every unit still includes what it
# uses. Units of the tests take QtTest as well.
set(PZ_PRECOMPILED_HEADERS_COMMON
  <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory> <optional>
  <string> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QLocale> <QObject> <QPointer>
  <QRegularExpression> <QScopeGuard> <QString> <QStringList> <QTimer> <QUrl>
  <QFont> <QImage> <QPainter> <QPageLayout> <QPageSize>
  <QApplication> <QComboBox> <QGroupBox> <QLabel> <QLineEdit> <QPushButton> <QScrollBar>
  <QSpinBox> <QWidget>)
if(PZ_PRECOMPILED_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pz_precompiled.cpp
    CONTENT "// Compiles the precompiled headers of the build.\n")
  add_library(pz_precompiled OBJECT ${CMAKE_BINARY_DIR}/pz_precompiled.cpp)
  target_link_libraries(pz_precompiled PRIVATE pz_settings Qt6::Widgets)
  target_precompile_headers(pz_precompiled PRIVATE ${PZ_PRECOMPILED_HEADERS_COMMON})
  add_library(pz_precompiled_tests OBJECT ${CMAKE_BINARY_DIR}/pz_precompiled.cpp)
  target_link_libraries(pz_precompiled_tests PRIVATE pz_settings Qt6::Widgets Qt6::Network Qt6::Test)
  target_precompile_headers(pz_precompiled_tests PRIVATE ${PZ_PRECOMPILED_HEADERS_COMMON}
    <QProcess> <QTemporaryDir> <QTest>)
  set_target_properties(pz_precompiled pz_precompiled_tests PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endif()

# QtTest defines the folders of each test's build and source for QFINDTESTDATA,
# which the suite's tests do not use (they find their data through
# PZ_SOURCE_DIR): the tests that share the precompiled QtTest give it one
# build folder and no source folder, as the headers were compiled with.
function(pz_test_paths_of_qttest target)
  set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR})
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_SOURCEDIR)
endfunction()
if(PZ_PRECOMPILED_HEADERS)
  pz_test_paths_of_qttest(pz_precompiled_tests)
endif()

# Target `target` takes the precompiled headers of the build (`tests`: those
# of the tests). An executable's unit of moc's output is left without them:
# it is empty (a program's or test's classes have their moc files included
# by their sources), and reading the headers would be all its compiling.
function(pz_precompiled_headers target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(PZ_PRECOMPILED_HEADERS)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    if(ARG_TESTS)
      pz_test_paths_of_qttest(${target})
      target_precompile_headers(${target} REUSE_FROM pz_precompiled_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM pz_precompiled)
    endif()
  endif()
endfunction()

# A static library of one subsystem: pz_subsystem(<name> SOURCES ... LIBS ...)
function(pz_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(pz_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(pz_${name} PUBLIC pz_settings ${ARG_LIBS})
  pz_precompiled_headers(pz_${name})
endfunction()

# What sets one executable apart: its version sign and, when it has a
# product name, the version block laid into its own file.
function(pz_program_info target product_name version_sign)
  if(NOT version_sign)
    set(version_sign "KRX300VAL26")
  endif()
  set(PZ_VB_VERSION_SIGN "${version_sign}")
  if(product_name)
    set(PZ_VB_BLOCK "PZ_VERSION_BLOCK(0x0409, 0x04E4, u\"${PZ_FILE_VERSION}\", u\"${product_name}\", u\"${PZ_PRODUCT_VERSION}\", u\"${PZ_COPYRIGHT}\");")
  else()
    set(PZ_VB_BLOCK "")
  endif()
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_ProgramInfo.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cpp.in ${_out} @ONLY)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# The sizes of the programs' icons: all of them go to the desktop's icon
# theme, the window sizes into the program itself (as :/icon/<size>.png),
# from which its windows take their icon.
set(PZ_ICON_SIZES 16 32 48 64 128 256)
set(PZ_WINDOW_ICON_SIZES 16 32 48 64)
function(pz_program_icon name)
  set(_files)
  foreach(_size IN LISTS PZ_WINDOW_ICON_SIZES)
    set(_file ${PROJECT_SOURCE_DIR}/resources/pictures/icons/${_size}/${name}.png)
    set_source_files_properties(${_file} PROPERTIES QT_RESOURCE_ALIAS ${_size}.png)
    list(APPEND _files ${_file})
  endforeach()
  qt_add_resources(${name} "${name}_icon" PREFIX "/icon" FILES ${_files})
endfunction()

# A program of the suite, built into suite/Programs:
#   pz_program(<name> PRODUCT_NAME <text> [VERSION_SIGN <sign>] SOURCES ... LIBS ...)
function(pz_program name)
  cmake_parse_arguments(ARG "" "PRODUCT_NAME;VERSION_SIGN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pz_settings ${ARG_LIBS})
  pz_precompiled_headers(${name})
  pz_program_info(${name} "${ARG_PRODUCT_NAME}" "${ARG_VERSION_SIGN}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PZ_PROGRAMS_DIR})
  pz_program_icon(${name})
  install(TARGETS ${name} RUNTIME DESTINATION \${PZ_INSTALL_SUITE_DIR}Programs)
  set_property(GLOBAL APPEND PROPERTY PZ_PROGRAMS ${name})
endfunction()

# A shared library of the suite, built into suite/Shared as lib<name>.so.
# Programs never link it: the bindings load it at run time.
function(pz_shared_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pz_settings ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PZ_SHARED_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # With clang's sanitizers a shared library takes the runtime from the
  # program that loads it, so its sanitizer symbols stay open until then.
  if(NOT PZ_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Every library names the C library it runs on, also one whose only calls
  # into it are weak (shapemath: the destructors' __cxa_finalize), which the
  # linker would otherwise leave out.
  target_link_options(${name} PRIVATE -Wl,--push-state,--no-as-needed,-lc,--pop-state)
  install(TARGETS ${name} LIBRARY DESTINATION \${PZ_INSTALL_SUITE_DIR}Shared)
  set_property(GLOBAL APPEND PROPERTY PZ_SHARED_LIBRARIES ${name})
endfunction()

# A QtTest executable run by ctest:
#   pz_test(<name> [LOGIC] [PRINTERS | PRINT_SERVICE] SOURCES ... LIBS ... [PRODUCT_NAME <text>]
#           [DEPENDS targets...])
# A test without a product name carries no version block. LOGIC marks a test
# without windows (label "logic"): tools/sanitize.sh runs those in CI.
# PRINTERS runs the test a second time with a private print service;
# PRINT_SERVICE runs it with one only, as a test with nothing to do without.
# Where the machine cannot start the service such a run is skipped (77),
# and fails in CI (TestSupport::RunTests).
# Tests run offscreen, in the Polish locale, with a private runtime folder.
# The time limit only ends a hung test: on two busy cores the slowest test
# takes about a minute, and under the sanitizers (which unwind the whole
# stack at every allocation) several times that.
if(PZ_SANITIZE)
  set(PZ_TEST_TIMEOUT 1200)
else()
  set(PZ_TEST_TIMEOUT 300)
endif()

# What a test runs with, whatever the environment of the one who runs it
# says: the variables below are cleared, and a test that needs one sets it
# itself (TestSupport names the print service; a test points the programs at
# its own servers). PZ_SCREENSHOT_DIR and PZ_PREVIEW_SCREENSHOT, where a
# developer asks for pictures of the windows, pass through.
set(PZ_TEST_CLEARED_VARIABLES
  # The suite's settings and the seams of its tests.
  PZ_VENDOR_HOST PZ_REGISTRY_HOST PZ_CA_FILE PZ_MSGBOX_LOG PZ_SHELLEXECUTE_LOG
  PZ_TEST_PRINTER PZ_PROBE_THROW PZ_LAUNCHPAD_IN_SUITE PZ_FIRST_PAINT_FD
  # The print service and the default printer.
  CUPS_SERVER CUPS_USER CUPS_ENCRYPTION CUPS_ANYROOT CUPS_EXPIREDCERTS CUPS_GSSSERVICENAME
  CUPS_DATADIR CUPS_SERVERROOT CUPS_STATEDIR CUPS_CACHEDIR CUPS_SERVERBIN IPP_PORT PRINTER LPDEST
  # Temporary files go to /tmp.
  TMPDIR
  # The locale is Polish in every category, in every message.
  LANGUAGE LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER LC_NAME
  LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
  # The displays: a test that needs one starts its own.
  DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE
  # Qt's look and scale, which the tests of layouts measure.
  QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
  QT_SCALE_FACTOR_ROUNDING_POLICY QT_FONT_DPI QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME
  QT_QPA_PLATFORM_PLUGIN_PATH QT_PLUGIN_PATH QT_FATAL_WARNINGS QT_FATAL_CRITICALS QT_IM_MODULE
  QTEST_FUNCTION_TIMEOUT QTEST_ENVIRONMENT
  # Proxies: the tests' servers listen on 127.0.0.1.
  http_proxy https_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY NO_PROXY)

# Sets the environment of test `test` (private runtime folder of its own
# name) from the list above and the variables given as NAME=value.
function(pz_test_environment test)
  set(_modifications "")
  foreach(_variable IN LISTS PZ_TEST_CLEARED_VARIABLES)
    list(APPEND _modifications "${_variable}=unset:")
  endforeach()
  foreach(_setting IN ITEMS
      QT_QPA_PLATFORM=offscreen LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
      XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime/${test}
      PZ_SUITE_DIR=${PZ_SUITE_DIR} PZ_SOURCE_DIR=${PROJECT_SOURCE_DIR} ${ARGN})
    string(REGEX REPLACE "^([^=]+)=" "\\1=set:" _setting "${_setting}")
    list(APPEND _modifications "${_setting}")
  endforeach()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION "${_modifications}")
endfunction()

function(pz_test name)
  cmake_parse_arguments(ARG "LOGIC;PRINTERS;PRINT_SERVICE" "PRODUCT_NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pz_settings pz_testsupport Qt6::Test ${ARG_LIBS})
  pz_precompiled_headers(${name} TESTS)
  pz_program_info(${name} "${ARG_PRODUCT_NAME}" "")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PZ_TESTS_DIR})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_LOGIC)
    set_tests_properties(${name} PROPERTIES LABELS logic)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${PZ_TEST_TIMEOUT})
  if(ARG_PRINT_SERVICE)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    pz_test_environment(${name} PZ_TEST_PRINTER=cups)
    return()
  endif()
  pz_test_environment(${name})
  # A test of printing runs a second time with a private print service whose
  # PDF queue is the default printer.
  if(ARG_PRINTERS)
    add_test(NAME ${name}_cups COMMAND ${name})
    set_tests_properties(${name}_cups PROPERTIES
      TIMEOUT ${PZ_TEST_TIMEOUT}
      SKIP_RETURN_CODE 77)
    pz_test_environment(${name}_cups PZ_TEST_PRINTER=cups)
  endif()
endfunction()

# A shared library of the suite built once more without one of its entries,
# into the tests' own folder: the entry is compiled under another name, so the
# library does not export it and its binding must refuse the file.
function(pz_library_without_entry name source entry)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} SHARED ${source})
  target_link_libraries(${name} PRIVATE pz_settings ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE ${entry}=${entry}_Missing)
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PZ_TESTS_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
