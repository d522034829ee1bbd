# Read by cpack once per generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  # The program folder under /opt/mojian; the desktop files keep their absolute places below /usr.
  # (With DESTDIR the prefix is the install prefix itself.)
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX ${CPACK_MOJIAN_INSTALL_DIR})
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  # The portable copy: the program folder alone, in a folder named after the version.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-Linux")
endif()
