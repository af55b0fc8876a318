# History, recording details and home screens.
add_library(talvo_app_history_pages STATIC
  src/talvo_app/actions/recording_actions.cpp
  src/talvo_app/pages/history/history_accessible.cpp
  src/talvo_app/pages/history/history_page.cpp
  src/talvo_app/pages/history/history_sliver_list.cpp
  src/talvo_app/pages/history/pending_takes_strip.cpp
  src/talvo_app/pages/history/recording_list_model.cpp
  src/talvo_app/pages/history/row_offsets.cpp
  src/talvo_app/pages/history/recording_tile.cpp
  src/talvo_app/pages/common/signed_in_page.cpp
  src/talvo_app/pages/home/amplitude_list.cpp
  src/talvo_app/pages/home/home_page.cpp
  src/talvo_app/pages/home/record_button.cpp
  src/talvo_app/pages/home/record_status.cpp
  src/talvo_app/pages/home/recording_container.cpp
  src/talvo_app/pages/recording_details/audio_player_widget.cpp
  src/talvo_app/pages/recording_details/recording_details_page.cpp
  src/talvo_app/pages/recording_details/training_section.cpp
  src/talvo_app/widgets/card.cpp
)
set_target_properties(talvo_app_history_pages PROPERTIES AUTOMOC ON)
target_link_libraries(talvo_app_history_pages PUBLIC talvo_app_lib talvo_app_frame talvo_frame PRIVATE talvo_policy)

add_talvo_test(NAME talvo_app_history_tests
  SOURCES
    tests/pages/history_page_test.cpp
    tests/pages/history_list_view_test.cpp
    tests/pages/recording_feed_model_test.cpp
    tests/pages/pending_takes_strip_test.cpp
    tests/pages/home_page_test.cpp
    tests/pages/recording_details_page_test.cpp
  LIBS talvo_app_history_pages orvel_testing
  LABELS unit ui integration
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
