# `cpack -G DEB` in a build folder makes one package with both programs.
set(CPACK_PACKAGE_NAME ${QUIZ_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quiz tools developers")
set(CPACK_PACKAGE_CONTACT ${QUIZ_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice test editor and test runner for schools")
# The long description below the summary line (CPack indents it for the control file).
set(CPACK_PACKAGE_DESCRIPTION [=[
A teacher writes multiple-choice tests in quizbuilder and saves them as .tst
files. Pupils take them one after another in quizrunner, which asks questions
drawn at random and reports the number of wrongly answered ones. quiztool, on
the command line, shows and checks test files, converts them to and from the
Moodle question formats (GIFT, Moodle XML, Aiken) and prints them as PDF.
The user interface is Russian.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# What the linker does not see: the SVG plugin for the icons and glyphs, the platform
# plugins, Qt's Russian texts for its own dialogs, and the Arial-compatible fonts.
set(quiz_runtime_extras libqt6svg6 qt6-qpa-plugins qt6-translations-l10n fonts-liberation2)
find_program(QUIZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUIZ_DPKG_SHLIBDEPS)
    # The shared libraries and their versions come from the binaries themselves.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(quiz_depends ${quiz_runtime_extras})
else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the .deb names its Qt libraries by hand")
    set(quiz_depends libqt6core6 libqt6gui6 libqt6widgets6 ${quiz_runtime_extras})
endif()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${quiz_depends})

include(CPack)
