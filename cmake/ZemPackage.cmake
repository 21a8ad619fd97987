# The Debian package, made by CPack from the install tree. Its dependencies
# are worked out from the installed binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zem)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "ZEM <zem@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description: one line of text per line, a space in front of each
# (CPack adds it), "." for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}
ZEM asks whether to run in fullscreen, opens one 800 x 600 window, plays
four-voice music that it synthesises itself and runs an endless show: two
opening lines, a tile reveal, then text pages and a logo that shatter into
450 falling tetromino pieces.
.
The package also holds the intro's tools: zem-capture runs the show
offscreen and captures frames, zem-music renders the music to WAV, zem-modc
compiles music sources and zem-assets rebuilds the embedded pictures.")
include(CPack)
