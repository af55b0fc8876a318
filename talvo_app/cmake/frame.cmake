# The signed-in frame: header with feedback and account buttons, and the page container of signed-in screens.
add_library(talvo_app_frame STATIC
  src/talvo_app/widgets/frame/authenticated_desktop_container.cpp
  src/talvo_app/widgets/frame/authenticated_desktop_header.cpp
)
target_include_directories(talvo_app_frame PUBLIC src)
target_link_libraries(talvo_app_frame PUBLIC talvo_app_lib talvo_frame PRIVATE talvo_policy)

add_talvo_test(NAME talvo_app_frame_tests
  SOURCES tests/frame/authenticated_frame_test.cpp
  LIBS talvo_app_frame orvel_testing
  LABELS unit ui
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
