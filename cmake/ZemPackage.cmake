# The Debian package, made by CPack from the install tree. Its dependencies
# are worked out from the installed binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zem)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not "games": that section's programs live in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "ZEM <zem@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description under the summary line: CPack puts a space in front
# of each line; "." stands for an empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZEM asks whether to run in fullscreen, opens one 800 x 600 window, plays
four-voice music that it synthesises itself and runs an endless show: two
opening lines, a tile reveal, then text pages and a logo that shatter into
450 falling tetromino pieces.
.
The package also holds the intro's tools: zem-capture runs the show
offscreen and captures frames, zem-music renders the music to WAV, zem-modc
compiles music sources and zem-assets rebuilds the embedded pictures.")

# The licence as Debian's copyright file, in its machine-readable form: the
# holders from LICENSE's copyright line, then the terms under it, each line
# indented and each empty one a "." (LICENSE stays the one statement).
string(REGEX REPLACE "^Copyright " "" ZEM_COPYRIGHT_HOLDERS "${ZEM_COPYRIGHT}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " ZEM_LICENCE_TERMS " ${terms}")
configure_file(${CMAKE_SOURCE_DIR}/docs/release/copyright.in copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zem)

# The package's change log, which Debian keeps beside the licence, compressed.
string(TIMESTAMP ZEM_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/docs/release/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9n -c changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(zem_changelog ALL DEPENDS changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zem)

include(CPack)
