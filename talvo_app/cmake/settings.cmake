# Settings (with the hotkey set-up and the licence page), account and feedback screens.
include(${CMAKE_CURRENT_LIST_DIR}/licenses.cmake)

add_library(talvo_app_settings_pages STATIC
  src/talvo_app/blocs/feedback/feedback_bloc.cpp
  src/talvo_app/blocs/setup_hotkeys/setup_hotkeys_listener_bloc.cpp
  src/talvo_app/pages/account/account_page.cpp
  src/talvo_app/pages/account/account_tile.cpp
  src/talvo_app/pages/feedback/feedback_page.cpp
  src/talvo_app/pages/settings/app_tiles.cpp
  src/talvo_app/pages/settings/change_hotkeys_modal.cpp
  src/talvo_app/pages/settings/dictation_section.cpp
  src/talvo_app/pages/settings/desktop_tiles.cpp
  src/talvo_app/pages/settings/dictation_tiles.cpp
  src/talvo_app/pages/settings/hotkey_settings_tile.cpp
  src/talvo_app/pages/settings/info_page.cpp
  src/talvo_app/pages/settings/information_tiles.cpp
  src/talvo_app/pages/settings/select_choice.cpp
  src/talvo_app/pages/settings/settings_page.cpp
  src/talvo_app/pages/settings/settings_section.cpp
  src/talvo_app/pages/settings/supported_devices_tile.cpp
  src/talvo_app/pages/settings/ui_language_tile.cpp
  src/talvo_app/pages/settings/use_recordings_in_training_tile.cpp
  src/talvo_app/utils/logical_key_from_event.cpp
  src/talvo_app/widgets/layout/flow_layout.cpp
  src/talvo_app/widgets/licenses/licenses_page.cpp
)
target_include_directories(talvo_app_settings_pages PUBLIC src)
target_link_libraries(talvo_app_settings_pages
  PUBLIC talvo_app_lib talvo_app_frame talvo_frame talvo_updater orvel_components talvo_app_desktop
  PRIVATE talvo_app_login_pages talvo_policy)
talvo_collect_licenses(talvo_app_settings_pages)

add_talvo_test(NAME talvo_app_settings_pages_tests
  SOURCES
    tests/settings/account_feedback_test.cpp
    tests/settings/settings_page_test.cpp
    tests/settings/setup_hotkeys_listener_bloc_test.cpp
  LIBS talvo_app_settings_pages talvo_app_shell orvel_testing orvel_auth_testing Qt6::Test
  LABELS unit ui integration
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# Every screen of the program in both themes at the smallest size of its view.
add_talvo_test(NAME talvo_app_screens_tests
  SOURCES tests/screens/screens_walk_test.cpp
  LIBS talvo_app_history_pages talvo_app_settings_pages talvo_app_login_pages orvel_testing Qt6::Test
  LABELS ui integration
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
