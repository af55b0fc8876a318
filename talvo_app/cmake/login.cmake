# The signed-out screens: overview with the server choice and the terms, e-mail sign-in and sign-up, and
# their modals.
add_library(talvo_app_login_pages STATIC
  src/talvo_app/pages/login_overview/login_overview_page.cpp
  src/talvo_app/pages/sign_in_email/sign_in_email_page.cpp
  src/talvo_app/pages/sign_up_email/sign_up_email_page.cpp
  src/talvo_app/widgets/login/change_server_config_modal.cpp
  src/talvo_app/widgets/login/forgot_password_modal.cpp
  src/talvo_app/widgets/login/get_text_modal.cpp
  src/talvo_app/widgets/login/login_desktop_container.cpp
  src/talvo_app/widgets/login/login_form_fields.cpp
  src/talvo_app/widgets/login/progress_button.cpp
  src/talvo_app/widgets/login/server_probe.cpp
  src/talvo_app/widgets/login/tappable_text_span.cpp
  src/talvo_app/widgets/login/unencrypted_connection_warning.cpp
  src/talvo_app/widgets/login/welcome_talvo.cpp
)
target_include_directories(talvo_app_login_pages PUBLIC src)
target_link_libraries(talvo_app_login_pages PUBLIC talvo_app_lib talvo_frame PRIVATE talvo_policy)

add_talvo_test(NAME talvo_app_login_tests
  SOURCES
    tests/login/login_pages_test.cpp
    tests/login/login_modals_test.cpp
  LIBS talvo_app_login_pages orvel_testing orvel_auth_testing
  LABELS unit ui
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
