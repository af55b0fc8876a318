# The user interface's texts are German in the sources; translations/talvo_en.ts carries the English
# ones and talvo_de.ts the German plural forms. lrelease turns them into .qm files at build time, and
# both are built into talvo_app_lib, so one program carries both languages.
# `cmake --build build --target talvo_lupdate` brings the .ts files up to date with the sources.
#
# The tools run on the build machine, also in the Windows cross build (like moc and rcc there).
find_program(TALVO_LRELEASE NAMES lrelease lrelease-qt6 HINTS /usr/lib/qt6/bin /usr/bin NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
find_program(TALVO_LUPDATE NAMES lupdate lupdate-qt6 HINTS /usr/lib/qt6/bin /usr/bin NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)

set(TALVO_TRANSLATIONS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/translations)
# Everything whose texts the program shows.
set(TALVO_TRANSLATED_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/packages)
set(TALVO_LUPDATE_OPTIONS -locations none -no-obsolete -extensions cpp,h -source-language de_DE)

set(qm_files)
foreach(lang en de)
  set(ts ${TALVO_TRANSLATIONS_DIR}/talvo_${lang}.ts)
  set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/talvo_${lang}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
    COMMAND ${TALVO_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling talvo_${lang}.ts")
  list(APPEND qm_files ${qm})
endforeach()
qt_add_resources(talvo_app_lib talvo_translations
  PREFIX /i18n
  BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n
  FILES ${qm_files})

add_custom_target(talvo_lupdate
  COMMAND ${TALVO_LUPDATE} ${TALVO_LUPDATE_OPTIONS} -target-language en_US ${TALVO_TRANSLATED_SOURCES}
    -ts ${TALVO_TRANSLATIONS_DIR}/talvo_en.ts
  COMMAND ${TALVO_LUPDATE} ${TALVO_LUPDATE_OPTIONS} -target-language de_DE -pluralonly ${TALVO_TRANSLATED_SOURCES}
    -ts ${TALVO_TRANSLATIONS_DIR}/talvo_de.ts
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  VERBATIM)

add_talvo_test(NAME talvo_app_language_tests
  SOURCES
    tests/i18n/language_test.cpp
    tests/i18n/translations_test.cpp
  LIBS talvo_app_lib orvel_testing
  LABELS unit
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
if(TARGET talvo_app_language_tests)
  target_compile_definitions(talvo_app_language_tests PRIVATE TALVO_LUPDATE="${TALVO_LUPDATE}"
    TALVO_TRANSLATIONS_DIR="${TALVO_TRANSLATIONS_DIR}" TALVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
