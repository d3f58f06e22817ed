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

# What the linker does not see: Qt's platform plugins (xcb shows the windows), Qt's Russian
# texts for its own dialogs, and the Arial-compatible Liberation fonts 2, which Debian 13 ships
# as fonts-liberation (its fonts-liberation2 is a transitional package; Debian 12's
# fonts-liberation is still version 1). The shared libraries and their versions come from the
# binaries themselves, through this release's dpkg-shlibdeps.
set(quiz_fonts "fonts-liberation (>= 1:2)")
if(QUIZ_DEBIAN_CODENAME STREQUAL "bookworm")
    set(quiz_fonts fonts-liberation2)
endif()
set(quiz_runtime_extras qt6-qpa-plugins qt6-translations-l10n ${quiz_fonts})
# The journal of results reaches SQLite and PostgreSQL through Qt SQL's driver plugins.
if(QUIZ_JOURNAL)
    list(APPEND quiz_runtime_extras libqt6sql6-sqlite libqt6sql6-psql)
endif()
find_program(QUIZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUIZ_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): a .deb made now would not name its libraries")
endif()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${quiz_runtime_extras})
# The explicit ones, one a line, for packaging/check-deb.sh.
list(JOIN quiz_runtime_extras "\n" quiz_extras_text)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package-extra-depends.txt CONTENT "${quiz_extras_text}\n")

include(CPack)
