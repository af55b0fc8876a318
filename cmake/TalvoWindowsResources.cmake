# talvo_add_windows_resources(<target>)
# The program's icon (rendered from the logo SVG at build time: rsvg-convert, then icotool) and its version
# resource (TALVO_VERSION and TALVO_BUILD_NUMBER_VALUE, the numbers the program shows), compiled with the
# toolchain's windres.
function(talvo_add_windows_resources target)
  find_program(TALVO_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(TALVO_ICOTOOL icotool REQUIRED)
  set(logo_svg "${PROJECT_SOURCE_DIR}/packages/talvo_components/assets/logo/logo.svg")
  set(icon_dir "${CMAKE_CURRENT_BINARY_DIR}/windows_icon")
  set(pngs "")
  set(commands "")
  foreach(size 16 24 32 48 64 256)
    set(png "${icon_dir}/talvo-${size}.png")
    if(NOT size EQUAL 256)
      list(APPEND pngs "${png}")
    endif()
    list(APPEND commands COMMAND ${TALVO_RSVG_CONVERT} --width ${size} --height ${size} --format png
      --output "${png}" "${logo_svg}")
  endforeach()
  set(TALVO_ICO_FILE "${icon_dir}/talvo.ico")
  add_custom_command(OUTPUT "${TALVO_ICO_FILE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}"
    ${commands}
    # The 256 px image is stored as PNG inside the icon, as Windows expects for that size.
    COMMAND ${TALVO_ICOTOOL} --create --output "${TALVO_ICO_FILE}" ${pngs} --raw "${icon_dir}/talvo-256.png"
    DEPENDS "${logo_svg}"
    VERBATIM)
  # FILEVERSION takes four 16-bit numbers: major, minor, patch, build.
  string(REPLACE "." "," TALVO_RC_VERSION "${TALVO_VERSION}.${TALVO_BUILD_NUMBER_VALUE}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/talvo_app.rc.in" "${rc}" @ONLY)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${TALVO_ICO_FILE}")
  target_sources(${target} PRIVATE "${rc}")
  # For scripts/package-windows: the names of the zip and the installer, and the installer's version.
  file(WRITE "${CMAKE_BINARY_DIR}/windows-version.txt" "${TALVO_VERSION} ${TALVO_BUILD_NUMBER_VALUE}\n")
endfunction()
