# The installation and its Debian package. `cmake --install` lays out a normal Linux
# installation: the wizard and the tools in bin/, the engine library in the private
# folder lib/vandrel/ (found by TInstallLayout), the language files and the user
# manuals under share/vandrel/, the desktop entry and the icons of the hicolor theme.
include(GNUInstallDirs)

set(VANDREL_PRIVATE_LIBDIR lib/vandrel)
set(VANDREL_DATADIR ${CMAKE_INSTALL_DATADIR}/vandrel)

install(TARGETS vandrel vandrel-ocr vandrel-pdf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zidir LIBRARY DESTINATION ${VANDREL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES ${CMAKE_SOURCE_DIR}/resources/de.ini ${CMAKE_SOURCE_DIR}/resources/en.ini
        ${VANDREL_STAGE_DIR}/de.pdf ${VANDREL_STAGE_DIR}/en.pdf DESTINATION ${VANDREL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/vandrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# Debian wants the changelog and the manual pages compressed without a time stamp
# (gzip -n).
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/resources/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/resources/changelog)
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vandrel)
foreach(page vandrel vandrel-ocr vandrel-pdf)
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/resources/man/${page}.1
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/${page}.1.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/resources/man/${page}.1)
  install(FILES ${CMAKE_BINARY_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Mirekon Software <vandrel@mirekon.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OCR wizard for scanned documents and pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Vandrel recognises the text of scanned PDF documents and of pictures (BMP,\n\
 JPEG, PNG, TIFF) in three steps and saves it as a searchable PDF or PDF/A,\n\
 RTF, text or ALTO XML. The vandrel-ocr command does the same for many files\n\
 from scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/stage/bin)
# Fonts that stand in for fonts a PDF does not embed, the CMaps of CJK PDFs, the
# orientation data the default switches use, and at least one text language (apt
# takes dependencies but not recommendations when it completes a `dpkg -i`).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-urw-base35, fonts-liberation, poppler-data, tesseract-ocr-osd,\
 tesseract-ocr-eng | tesseract-ocr-language")
# The two languages the wizard checks first (every other language's data is the
# user's choice), and Qt's own dialog texts in German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "tesseract-ocr-eng, tesseract-ocr-deu, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr-all")
set(CPACK_STRIP_FILES ON)
include(CPack)
