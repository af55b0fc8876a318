# The cores' screens and the program: TalvoApp and the three shells, the page builders, the server core
# builder and the loader; then the executable, which wires the pages of every screen library in.
add_library(talvo_app_shell STATIC
  src/talvo_app/app_loader.cpp
  src/talvo_app/apps/page_builders.cpp
  src/talvo_app/apps/shells.cpp
  src/talvo_app/apps/talvo_app.cpp
  src/talvo_app/root_tree.cpp
  src/talvo_app/server_core_builder.cpp
)
set_target_properties(talvo_app_shell PROPERTIES AUTOMOC ON)
target_include_directories(talvo_app_shell PUBLIC src)
target_link_libraries(talvo_app_shell PUBLIC talvo_app_login_pages talvo_app_frame talvo_app_desktop PRIVATE talvo_policy)
qt_add_resources(talvo_app_shell talvo_app_assets
  PREFIX /
  BASE ${PROJECT_SOURCE_DIR}
  FILES
    ${PROJECT_SOURCE_DIR}/assets/about.md
    ${PROJECT_SOURCE_DIR}/assets/imprint.md
    ${PROJECT_SOURCE_DIR}/assets/privacy_policy.md
    ${PROJECT_SOURCE_DIR}/assets/tos.md)

add_executable(talvo_app
  src/talvo_app/main.cpp
  src/talvo_app/program_pages.cpp
)
target_link_libraries(talvo_app PRIVATE talvo_app_shell talvo_app_history_pages talvo_app_settings_pages
  talvo_error_reporting talvo_updater talvo_policy)
if(WIN32)
  # A windowed program (no console of its own) with its icon and version resource.
  set_target_properties(talvo_app PROPERTIES WIN32_EXECUTABLE ON)
  include(TalvoWindowsResources)
  talvo_add_windows_resources(talvo_app)
  if(TALVO_WINDOWS_TESTS)
    # The zip and the installer of scripts/package-windows, each in a fresh Wine prefix.
    talvo_add_windows_test(windows_talvo_package
      COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/tests/check-package.sh ${CMAKE_BINARY_DIR} TIMEOUT 900)
    add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/windows/tests ${CMAKE_BINARY_DIR}/windows_e2e)
  endif()
endif()
# The plugin library is looked for next to the executable.
add_dependencies(talvo_app talvo_native_tools_plugin)
add_custom_command(TARGET talvo_app POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:talvo_native_tools_plugin> $<TARGET_FILE_DIR:talvo_app>)

add_talvo_test(NAME talvo_app_shell_tests
  SOURCES
    tests/shell/loader_test.cpp
    tests/shell/assets_test.cpp
  LIBS talvo_app_shell orvel_testing Qt6::Test
  LABELS integration ui
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The real program under the test display, driven with X input (see tests/e2e/README.md).
if(TALVO_BUILD_TESTS)
  # "Another program" to dictate into: one text field that writes its text to a file.
  add_executable(talvo_e2e_text_target tests/e2e/text_target_window.cpp)
  target_link_libraries(talvo_e2e_text_target PRIVATE Qt6::Widgets talvo_policy)
  find_package(X11 REQUIRED COMPONENTS XTest)
  add_library(talvo_e2e STATIC tests/e2e/e2e_app.cpp tests/e2e/e2e_account.cpp tests/e2e/e2e_desktop.cpp)
  target_include_directories(talvo_e2e PUBLIC tests/e2e)
  target_link_libraries(talvo_e2e PUBLIC orvel_testing talvo_native_tools talvo_audio_testing
    PRIVATE Qt6::Network X11::X11 X11::Xtst talvo_policy)
  # Debian's AT-SPI bindings belong to Debian's interpreter; a python3 found first on PATH (a virtual
  # environment, a version manager's) does not see them.
  find_program(TALVO_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT TALVO_SYSTEM_PYTHON)
    set(TALVO_SYSTEM_PYTHON python3)
  endif()
  # The tests read the screen through the accessibility tree (atspi_screen.py), as a screen reader does.
  target_compile_definitions(talvo_e2e PRIVATE TALVO_APP_PATH="$<TARGET_FILE:talvo_app>"
    TALVO_TEXT_TARGET_PATH="$<TARGET_FILE:talvo_e2e_text_target>"
    TALVO_E2E_ATSPI_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/atspi_screen.py"
    TALVO_E2E_PYTHON="${TALVO_SYSTEM_PYTHON}")
  add_talvo_test(NAME talvo_app_e2e_tests
    SOURCES tests/e2e/first_start_e2e_test.cpp
    LIBS talvo_e2e
    LABELS e2e
    TIMEOUT 600)
  add_dependencies(talvo_app_e2e_tests talvo_app)
  # Dictation with the global hotkey into another program's text field, in both paste modes.
  add_talvo_test(NAME talvo_app_e2e_dictation_tests
    SOURCES tests/e2e/hotkey_dictation_e2e_test.cpp
    LIBS talvo_e2e talvo_audio_testing
    LABELS e2e
    TIMEOUT 600)
  add_dependencies(talvo_app_e2e_dictation_tests talvo_app talvo_e2e_text_target)
  # The history: copy, delete, details with playback, edited transcript, training submission.
  add_talvo_test(NAME talvo_app_e2e_history_tests
    SOURCES tests/e2e/history_e2e_test.cpp
    LIBS talvo_e2e talvo_audio_testing
    LABELS e2e
    TIMEOUT 600)
  add_dependencies(talvo_app_e2e_history_tests talvo_app)
  # Closed to the tray (a tint2 panel under openbox): the hotkey dictates on, with the recording indicator.
  add_talvo_test(NAME talvo_app_e2e_background_tests
    SOURCES tests/e2e/background_e2e_test.cpp tests/desktop/tray_host.cpp
    LIBS talvo_e2e talvo_audio_testing X11::X11
    LABELS e2e
    TIMEOUT 600)
  target_include_directories(talvo_app_e2e_background_tests PRIVATE tests/desktop)
  add_dependencies(talvo_app_e2e_background_tests talvo_app talvo_e2e_text_target)

  # The program through its accessibility tree (AT-SPI, python3-pyatspi), as a screen reader uses it.
  add_talvo_test(NAME talvo_app_e2e_accessibility_tests
    SOURCES tests/e2e/accessibility_e2e_test.cpp
    LIBS talvo_e2e talvo_audio_testing
    LABELS e2e
    TIMEOUT 600)
  target_compile_definitions(talvo_app_e2e_accessibility_tests PRIVATE
    TALVO_E2E_ATSPI_FLOW="${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/atspi_flow.py"
    TALVO_E2E_PYTHON="${TALVO_SYSTEM_PYTHON}")
  add_dependencies(talvo_app_e2e_accessibility_tests talvo_app)

  # The end-to-end tests read the screen from outside: the program itself answers no test switch.
  add_test(NAME talvo_app_carries_no_test_hooks
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:talvo_app>
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/binary/no_test_hooks.cmake)
  set_tests_properties(talvo_app_carries_no_test_hooks PROPERTIES LABELS "unit")

  # Settings through the settings screen, each surviving a restart.
  # Three runs of the program over a long page: on a loaded machine reading its tree takes a while.
  add_talvo_test(NAME talvo_app_e2e_settings_tests
    SOURCES tests/e2e/settings_e2e_test.cpp
    LIBS talvo_e2e
    LABELS e2e
    TIMEOUT 900)
  add_dependencies(talvo_app_e2e_settings_tests talvo_app)
  if(TALVO_BUILD_LOCAL_SERVER)
    # Account page, feedback, sign-out and signing in again (against a local server of its own).
    add_talvo_test(NAME talvo_app_e2e_account_tests
      SOURCES tests/e2e/account_e2e_test.cpp
      LIBS talvo_e2e talvo_audio_testing talvo_server_testing
      LABELS e2e
      ENVIRONMENT "TALVO_LOCAL_SERVER_BIN=$<TARGET_FILE:talvo-local-server>"
      TIMEOUT 600)
    add_dependencies(talvo_app_e2e_account_tests talvo_app talvo-local-server)
    # Takes the server could not transcribe: kept in the history and sent again once it is back.
    add_talvo_test(NAME talvo_app_e2e_pending_tests
      SOURCES tests/e2e/pending_takes_e2e_test.cpp
      LIBS talvo_e2e talvo_audio_testing talvo_server_testing
      LABELS e2e
      ENVIRONMENT "TALVO_LOCAL_SERVER_BIN=$<TARGET_FILE:talvo-local-server>"
      TIMEOUT 600)
    add_dependencies(talvo_app_e2e_pending_tests talvo_app talvo-local-server)
    # Single sign-on in headless Chromium: its server listens on the built-in preset's port, which
    # nothing else in the suite may hold meanwhile.
    add_talvo_test(NAME talvo_app_e2e_sso_tests
      SOURCES tests/e2e/sso_e2e_test.cpp
      LIBS talvo_e2e talvo_server_testing Qt6::Network
      LABELS e2e
      ENVIRONMENT "TALVO_LOCAL_SERVER_BIN=$<TARGET_FILE:talvo-local-server>"
      TIMEOUT 600)
    target_compile_definitions(talvo_app_e2e_sso_tests PRIVATE TALVO_DEFAULT_API_URL="${TALVO_DEFAULT_API_URL}"
      TALVO_E2E_SSO_BROWSER="${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/sso_browser.py")
    set_tests_properties(talvo_app_e2e_sso_tests PROPERTIES RESOURCE_LOCK talvo_default_api_port)
    add_dependencies(talvo_app_e2e_sso_tests talvo_app talvo-local-server)
  endif()
endif()
