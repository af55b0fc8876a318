# The licence texts of everything the program contains, collected from the Debian packages it links
# (and the fonts it embeds) into a resource the "Lizenzen" page reads:
#   :/licenses/index.json      [{"name": ..., "package": ..., "file": ...}, ...] in display order
#   :/licenses/<package>.txt   the package's copyright file
#   :/licenses/common/<name>   every common licence text those files refer to
# Each entry: display name, then the Debian package whose /usr/share/doc/<package>/copyright holds it.
set(TALVO_LICENSED_PACKAGES
  "Qt 6 (Core, Gui, Widgets, Network)" libqt6core6
  "Qt Multimedia" libqt6multimedia6
  "Qt HTTP Server" libqt6httpserver6
  "Qt WebSockets" libqt6websockets6
  "QCoro" libqcoro6core0
  "QtKeychain" libqt6keychain1
  "libsecret" libsecret-1-0
  "libFLAC" libflac12
  "SQLite" libsqlite3-0
  "PulseAudio client library" libpulse0
  "GStreamer" libgstreamer1.0-0
  "GStreamer Base Plugins" gstreamer1.0-plugins-base
  "GStreamer Good Plugins" gstreamer1.0-plugins-good
  "GLib" libglib2.0-0
  "D-Bus" libdbus-1-3
  "OpenSSL" libssl3
  "ICU" libicu72
  "PCRE2" libpcre2-16-0
  "zlib" zlib1g
  "Zstandard" libzstd1
  "double-conversion" libdouble-conversion3
  "MD4C (Markdown)" libmd4c0
  "BLAKE2 (libb2)" libb2-1
  "FreeType" libfreetype6
  "Fontconfig" libfontconfig1
  "HarfBuzz" libharfbuzz0b
  "libpng" libpng16-16
  "xkbcommon" libxkbcommon0
  "Xlib" libx11-6
  "XCB" libxcb1
  "X Input extension" libxi6
  "X Test extension" libxtst6
  "X Fixes extension" libxfixes3
  "GCC runtime (libstdc++, libgcc)" libstdc++6
  "GNU C Library" libc6
  "Material Icons (font)" fonts-material-design-icons-iconfont
)

# The Windows program ships other libraries (Qt's bundled ones, the mingw runtime, no Linux system
# libraries): its list is the deploy step's own.
if(WIN32)
  file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/windows/licenses.txt" lines REGEX "^[^#]")
  set(TALVO_LICENSED_PACKAGES "")
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 package)
    list(APPEND TALVO_LICENSED_PACKAGES "${name}" "${package}")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/windows/licenses.txt")
endif()

# Files are written only when their text changes (configure_file), so that configuring again does not
# make the build compile the resource and link the program again.
function(talvo_collect_licenses target)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/licenses")
  file(MAKE_DIRECTORY "${out}/common")
  set(files "")
  set(entries "")
  set(common "")
  list(LENGTH TALVO_LICENSED_PACKAGES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET TALVO_LICENSED_PACKAGES ${i} name)
    list(GET TALVO_LICENSED_PACKAGES ${j} package)
    set(source "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${source}")
      message(WARNING "No licence text for ${name}: ${source} is missing (is ${package} installed?)")
      continue()
    endif()
    file(READ "${source}" text)
    configure_file("${source}" "${out}/${package}.txt" COPYONLY)
    list(APPEND files "${out}/${package}.txt")
    string(APPEND entries "${separator}{\"name\": \"${name}\", \"package\": \"${package}\", \"file\": \"${package}.txt\"}")
    set(separator ",\n ")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" referenced "${text}")
    list(APPEND common ${referenced})
  endforeach()
  list(REMOVE_DUPLICATES common)
  foreach(path IN LISTS common)
    string(REGEX REPLACE "[.]$" "" path "${path}")
    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
      get_filename_component(leaf "${path}" NAME)
      configure_file("${path}" "${out}/common/${leaf}" COPYONLY)
      list(APPEND files "${out}/common/${leaf}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  file(WRITE "${out}/index.json.new" "[${entries}]\n")
  configure_file("${out}/index.json.new" "${out}/index.json" COPYONLY)
  list(APPEND files "${out}/index.json")
  qt_add_resources(${target} talvo_licenses PREFIX /licenses BASE "${out}" FILES ${files})
endfunction()
