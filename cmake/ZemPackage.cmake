# The Debian packages, made by CPack from the install tree: one per install
# component, so that the intro does not pull in what only the tools need
# (FFmpeg, libpng, FreeType, EGL):
#   zem        (component intro)  the intro, its desktop entry, icons,
#                                 metainfo and manual page
#   zem-tools  (component tools)  the command-line tools and their manual pages
# Their dependencies are worked out from the installed binaries by
# dpkg-shlibdeps. An install without a component (the tarball) holds both.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL intro tools)
set(CPACK_PACKAGE_NAME zem)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "ZEM <zem@users.noreply.invalid>")
# Each package's description starts with its own summary line, so the
# project's summary is not put in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
# The long descriptions under the summary lines: CPack puts a space in
# front of each line; "." stands for an empty one.
# Not "games": that section's programs live in /usr/games.
set(CPACK_DEBIAN_INTRO_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_INTRO_DESCRIPTION "${PROJECT_DESCRIPTION}
ZEM asks whether to run in fullscreen, opens one 800 x 600 window, plays
four-voice music that it synthesises itself and runs an endless show: two
opening lines, a tile reveal, then text pages and a logo that shatter into
450 falling tetromino pieces.
.
The intro's tools are in the package zem-tools.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Tools of the ZEM intro: capture, music, assets and soak tests
The command-line tools that go with the intro in the package zem: zem-capture
runs the show offscreen and captures frames, videos, its timeline and its
sound, zem-music renders the music to WAV, zem-modc compiles music sources,
zem-assets rebuilds the embedded pictures and zem-soak runs the show and the
music for hours, checking them as they go.")

# The packages' names, by component.
set(ZEM_PACKAGES zem zem-tools)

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

# The change log of the source both packages come from.
string(TIMESTAMP ZEM_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/docs/release/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9n -c changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(zem_changelog ALL DEPENDS changelog.gz)

# Each package's documents folder holds the licence as Debian's copyright
# file and the change log, compressed.
foreach(package component IN ZIP_LISTS ZEM_PACKAGES CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
