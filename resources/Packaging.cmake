# What `cmake --install` puts on a Linux desktop besides the programs (the menu entry, icons,
# software centre data, manual pages, the sample data and the package's documents), and the
# Debian package of all of it: `cpack -G DEB` in a build folder (scripts/package.sh).
if(NOT UNIX OR APPLE)
    return()
endif()
include(GNUInstallDirs)

set(QRB_PACKAGE_NAME quarrytide-viewer)
set(QRB_PACKAGE_RELEASE 1)
set(QRB_PACKAGE_MAINTAINER "Quarrytide viewer maintainers <maintainers@quarrytide.invalid>"
    CACHE STRING "Name and mail address of the Debian package's maintainer")
set(qrb_resources ${CMAKE_CURRENT_LIST_DIR})
set(qrb_docdir ${CMAKE_INSTALL_DATADIR}/doc/${QRB_PACKAGE_NAME})

# The menu entry names its icon by the program's name, so the images are installed under it.
install(FILES ${qrb_resources}/quarrytide-viewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qrb_resources}/io.github.quarrytide.viewer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(qrb_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${qrb_resources}/aaaa.png DESTINATION ${qrb_icons}/48x48/apps RENAME quarrytide-viewer.png)
install(FILES ${qrb_resources}/aaaa-256.png DESTINATION ${qrb_icons}/256x256/apps RENAME quarrytide-viewer.png)
install(FILES ${qrb_resources}/aaaa.svg DESTINATION ${qrb_icons}/scalable/apps RENAME quarrytide-viewer.svg)
install(FILES ${qrb_resources}/quarrytide-viewer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${qrb_resources}/debian/copyright DESTINATION ${qrb_docdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${qrb_docdir}/examples
        FILES_MATCHING PATTERN "*.ext" PATTERN "*.qrb" PATTERN "*.xml")

# The change log names the maintainer; its first entry must be this package's version.
set(QRB_PACKAGE_VERSION ${PROJECT_VERSION}-${QRB_PACKAGE_RELEASE})
set(qrb_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${qrb_resources}/debian/changelog.in ${qrb_changelog} @ONLY)
file(STRINGS ${qrb_changelog} qrb_changelog_head LIMIT_COUNT 1)
if(NOT qrb_changelog_head MATCHES "\\(${QRB_PACKAGE_VERSION}\\)")
    message(WARNING "resources/debian/changelog.in has no entry for version ${QRB_PACKAGE_VERSION} on top")
endif()

# Debian wants manual pages and change logs compressed with gzip -9n (no name, no time stamp,
# so that the same sources give the same package). The pages are compressed where they were
# installed, after every subdirectory has installed its own (qrbtool's comes from cli/).
install(CODE "set(qrb_man1 \"${CMAKE_INSTALL_MANDIR}/man1\")
set(qrb_docdir \"${qrb_docdir}\")
set(qrb_changelog \"${qrb_changelog}\")")
install(CODE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    foreach(page quarrytide-viewer.1 qrbtool.1)
        set(path "${root}/${qrb_man1}/${page}")
        if(EXISTS "${path}")
            execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR "cannot compress ${path}")
            endif()
        endif()
    endforeach()
    set(target "${root}/${qrb_docdir}/changelog.Debian.gz")
    message(STATUS "Installing: ${target}")
    execute_process(COMMAND gzip -9nc "${qrb_changelog}" OUTPUT_FILE "${target}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot write ${target}")
    endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QRB_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Quarrytide table viewer developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QRB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as Debian wants them (rwxr-xr-x), whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QRB_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QRB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies are what the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the data tables of the game Quarrytide")
# CPack puts the summary on the first line itself; no line may start with a dot or pass 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "quarrytide-viewer opens the binary data tables of the game Quarrytide (the
ext and qrb files, in the compact and the fixed layout), shows them in a
spreadsheet-like grid, names rows from the game's string catalogue
uistring.xml, and finds a row by its name or number. It only reads; damaged
files are refused with a message.
.
The package also holds qrbtool, the command-line companion, which checks,
exports and compares the same tables.")
include(CPack)
