# Talvo on the desktop beyond its window: tray, background running, recording indicator, start at login,
# window memory and icon, compositor detection.
add_library(talvo_app_desktop STATIC
  src/talvo_app/desktop/autostart.cpp
  src/talvo_app/desktop/desktop_preferences.cpp
  src/talvo_app/desktop/desktop_presence.cpp
  src/talvo_app/desktop/desktop_tray.cpp
  src/talvo_app/desktop/edge_resizer.cpp
  src/talvo_app/desktop/recording_indicator.cpp
  src/talvo_app/desktop/tray_state.cpp
  src/talvo_app/desktop/window_icon.cpp
  src/talvo_app/desktop/window_memory.cpp
  src/talvo_app/desktop/window_placement.cpp
)
set_target_properties(talvo_app_desktop PROPERTIES AUTOMOC ON)
target_include_directories(talvo_app_desktop PUBLIC src)
target_link_libraries(talvo_app_desktop
  PUBLIC talvo_app_lib orvel_components Qt6::Widgets
  PRIVATE Qt6::Svg talvo_policy)
if(WIN32)
  target_sources(talvo_app_desktop PRIVATE src/talvo_app/desktop/win32_run_key.cpp)
  target_link_libraries(talvo_app_desktop PRIVATE advapi32)
endif()
qt_add_resources(talvo_app_desktop talvo_app_desktop_assets
  PREFIX /
  BASE ${PROJECT_SOURCE_DIR}
  FILES ${PROJECT_SOURCE_DIR}/packages/talvo_components/assets/logo/logo.svg)

# The tray and the background running against a real XEmbed tray host (a tint2 panel) on the test display;
# the start-at-login entry in a fresh configuration folder.
add_talvo_test(NAME talvo_app_desktop_tests
  SOURCES
    tests/desktop/autostart_test.cpp
    tests/desktop/desktop_presence_test.cpp
    tests/desktop/tray_host.cpp
    tests/desktop/window_memory_test.cpp
    tests/desktop/tray_host.h
  LIBS talvo_app_desktop talvo_app_settings_pages orvel_testing Qt6::Test X11::X11
  LABELS ui integration
  ENVIRONMENT QT_QPA_PLATFORM=xcb)
