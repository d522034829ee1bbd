# Installation and packages: `cmake --build build --target package` makes
#   mojian_<version>_amd64.deb  the program folder under /opt/mojian, launchers on the PATH, the menu entry,
#                               icons and AppStream data under /usr/share;
#   mojian-<version>-Linux.tar.gz  the program folder alone, for a portable copy, with a start script.
# The package keeps the program folder's layout intact under /opt, so the program finds its read-only parts
# beside itself exactly as a portable copy does; AppPaths moves only the writable parts to the user.
set(MOJIAN_INSTALL_DIR /opt/mojian)
set(MOJIAN_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
include(${CMAKE_SOURCE_DIR}/cmake/PackagingDebian.cmake)

# The program folder (component "program"): relative to the prefix, which is /opt/mojian in the package
# and the archive's top folder in the portable copy.
install(TARGETS mojian mojian-batch mojian-sheet-reader RUNTIME DESTINATION . COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/resources/help.txt "${CMAKE_SOURCE_DIR}/resources/示例名单.xlsx"
  DESTINATION . COMPONENT program)
# The templates "新建模板" offers to start from, with their sample lists and photos.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/templates/ DESTINATION templates COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/resources/honour-certificate.jpg DESTINATION backgrounds
  RENAME "荣誉证书.jpg" COMPONENT program)
# The database of a new installation: the user's first start copies it. The example's reference
# picture is stored by its full path, so the package gets a database made for /opt/mojian; the
# portable copy takes the build's own (its example shows no background once moved: pick it again).
set(MOJIAN_PACKAGE_DATABASE ${CMAKE_BINARY_DIR}/package/data/mb.mdb)
add_custom_command(OUTPUT ${MOJIAN_PACKAGE_DATABASE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${MOJIAN_PACKAGE_DATABASE}
  COMMAND mojian-mkdb --sample --background "${MOJIAN_INSTALL_DIR}/backgrounds/荣誉证书.jpg" ${MOJIAN_PACKAGE_DATABASE}
  DEPENDS mojian-mkdb
  COMMENT "Template database of the package")
add_custom_target(mojian_package_database ALL DEPENDS ${MOJIAN_PACKAGE_DATABASE})
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"${MOJIAN_INSTALL_DIR}\")
    set(mojian_database \"${MOJIAN_PACKAGE_DATABASE}\")
  else()
    set(mojian_database \"${MOJIAN_PROGRAM_FOLDER}/data/mb.mdb\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/data\" TYPE FILE FILES \"\${mojian_database}\")
" COMPONENT program)
install(DIRECTORY DESTINATION ini COMPONENT program)
install(DIRECTORY DESTINATION tmp COMPONENT program)
install(PROGRAMS ${MOJIAN_DESKTOP_DIR}/mojian.sh DESTINATION . COMPONENT program)

# The desktop (component "desktop", package only): absolute places below /usr.
foreach(name mojian mojian-batch)
  set(NAME ${name})
  configure_file(${MOJIAN_DESKTOP_DIR}/launcher.in ${CMAKE_BINARY_DIR}/launchers/${name} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${name} DESTINATION /usr/bin COMPONENT desktop)
endforeach()
install(FILES ${MOJIAN_DESKTOP_DIR}/org.mojian.Mojian.desktop DESTINATION /usr/share/applications COMPONENT desktop)
configure_file(${MOJIAN_DESKTOP_DIR}/org.mojian.Mojian.metainfo.xml ${CMAKE_BINARY_DIR}/desktop/org.mojian.Mojian.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.mojian.Mojian.metainfo.xml DESTINATION /usr/share/metainfo COMPONENT desktop)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/mojian-${size}.png
    DESTINATION /usr/share/icons/hicolor/${size}x${size}/apps RENAME mojian.png COMPONENT desktop)
endforeach()

set(CPACK_PACKAGE_NAME mojian)
set(CPACK_PACKAGE_VENDOR "墨笺项目组")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Certificate designer that prints onto pre-printed stock (墨笺)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not tell: Chinese fonts for the certificates, Qt's own Chinese texts,
# libgsf, which is loaded only when an .xls workbook is read, and Qt's TIFF and WebP plugins
# (pictures and backgrounds may be either).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, libgsf-1-114, qt6-image-formats-plugins")
# libpq5 comes through the shared-library dependencies; the server's own backup tools
# (pg_dump, pg_restore) serve an office's shared template store when they are installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${MOJIAN_DESKTOP_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each generator's own prefix and components are set in PackagingPerGenerator.cmake.
set(CPACK_MOJIAN_INSTALL_DIR ${MOJIAN_INSTALL_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
include(CPack)
cpack_add_component(program)
cpack_add_component(desktop)
