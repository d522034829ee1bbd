# What Debian asks of a package beyond its files (checked by lintian in tests/package/package-test.sh):
# the copyright file in the machine-readable format, the changelog, manual pages for both commands,
# the package's web page and a description, and the override that explains /opt.
# Who publishes the package names its maintainer and web page here (-D... at configure time).
set(MOJIAN_MAINTAINER "墨笺项目组 <maintainers@mojian.example>" CACHE STRING
  "The package's maintainer, as: Name <address>")
set(MOJIAN_HOMEPAGE "https://mojian.example/" CACHE STRING "The project's web page (the package's Homepage)")
set(MOJIAN_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/resources/debian)
set(MOJIAN_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package/doc)

# The changelog's first entry is this version's: a new version needs its entry first.
file(STRINGS ${MOJIAN_DEBIAN_DIR}/changelog.in mojian_changelog_top LIMIT_COUNT 1)
if(NOT mojian_changelog_top MATCHES "^mojian \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog.in: the first entry is not version ${PROJECT_VERSION}; add one")
endif()
configure_file(${MOJIAN_DEBIAN_DIR}/copyright ${MOJIAN_PACKAGE_DOCS}/copyright @ONLY)
configure_file(${MOJIAN_DEBIAN_DIR}/changelog.in ${MOJIAN_PACKAGE_DOCS}/changelog @ONLY)
# Compressed as dpkg-deb expects: best compression, no name or time stamp inside.
add_custom_command(OUTPUT ${MOJIAN_PACKAGE_DOCS}/changelog.gz
  COMMAND gzip -9nkf ${MOJIAN_PACKAGE_DOCS}/changelog
  DEPENDS ${MOJIAN_PACKAGE_DOCS}/changelog VERBATIM)

# The manual pages: each program's own --help and --version, with the sections of its .h2m file,
# so that a new option is in the manual as soon as it is in the usage text.
find_program(MOJIAN_HELP2MAN help2man REQUIRED)
set(mojian_manuals ${MOJIAN_PACKAGE_DOCS}/changelog.gz)
foreach(program mojian mojian-batch)
  set(page ${CMAKE_BINARY_DIR}/package/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
      ${MOJIAN_HELP2MAN} --locale=C.UTF-8 --no-info --include ${CMAKE_SOURCE_DIR}/resources/man/${program}.h2m
      --output ${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/resources/man/${program}.h2m
    COMMENT "Manual page of ${program}" VERBATIM)
  install(FILES ${page}.gz DESTINATION /usr/share/man/man1 COMPONENT desktop)
  list(APPEND mojian_manuals ${page}.gz)
endforeach()
add_custom_target(mojian_package_documents ALL DEPENDS ${mojian_manuals})

install(FILES ${MOJIAN_PACKAGE_DOCS}/copyright ${MOJIAN_PACKAGE_DOCS}/changelog.gz
  DESTINATION /usr/share/doc/mojian COMPONENT desktop)
install(FILES ${MOJIAN_DEBIAN_DIR}/mojian.lintian-overrides DESTINATION /usr/share/lintian/overrides
  RENAME mojian COMPONENT desktop)

set(CPACK_PACKAGE_CONTACT "${MOJIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MOJIAN_HOMEPAGE}")
# The long description (the summary line is CPACK_PACKAGE_DESCRIPTION_SUMMARY).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "墨笺 designs certificates and ID documents and prints them onto blank\n"
  "pre-printed certificate stock. Templates live in a local password-protected\n"
  "database; texts, seals, pictures, QR codes and barcodes are placed in\n"
  "millimetres, and the rows of an Excel workbook (.xlsx, .xls) or a text sheet\n"
  "(.csv) are merged into them. Each certificate becomes one print job, one JPG\n"
  "picture or a page of a PDF.\n"
  "\n"
  "The window speaks Chinese. The command mojian-batch makes the same\n"
  "certificates from scripts, without a display.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
