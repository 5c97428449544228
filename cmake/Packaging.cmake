# The Debian package (scripts/package-deb.sh): the command, the window with its desktop
# entry, the manual page, the C library with its header, pkg-config and CMake files, and
# the Python module, in one package installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folium)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Folium developers <folium@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML to PDF converter: text stays text, lines stay lines")
set(CPACK_PACKAGE_DESCRIPTION
    "Folium converts HTML with CSS into PDF files whose text is real text in TrueType fonts.\n"
    "This package holds the folium command, a small desktop window, the C library\n"
    "libfolium with its header, and the Python module folium.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for one Python version; the libraries the binaries link come
# from dpkg-shlibdeps.
if(FOLIUM_PYTHON_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${FOLIUM_PYTHON_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# ldconfig runs after installing and removing the shared library.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
