# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the installed tree: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME vobrisk)
set(CPACK_PACKAGE_VENDOR "The Vobrisk developers")
set(CPACK_PACKAGE_CONTACT "The Vobrisk developers <developers@vobrisk.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert video files to a DVD-Video movie and burn it")
set(CPACK_PACKAGE_DESCRIPTION
    "Vobrisk turns a list of video files into a DVD-Video movie that plays on a\n"
    "living-room DVD player, with every audio track and subtitle and an optional\n"
    "menu, and burns it to a blank DVD or writes an ISO/UDF disc image. It has a\n"
    "Qt window and a console tool, vobrisk-cli.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, never linked: Qt's X11 platform and SVG plug-ins and the GStreamer
# plug-ins the preview player plays through.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
