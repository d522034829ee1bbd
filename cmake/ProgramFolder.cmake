# Lays out the program folder beside the executable: data/, ini/, tmp/ and help.txt.
# data/mb.mdb is made by our own tool the first time; an existing database is never replaced.
file(MAKE_DIRECTORY ${MOJIAN_PROGRAM_FOLDER}/data ${MOJIAN_PROGRAM_FOLDER}/ini ${MOJIAN_PROGRAM_FOLDER}/tmp)
configure_file(${CMAKE_SOURCE_DIR}/resources/help.txt ${MOJIAN_PROGRAM_FOLDER}/help.txt COPYONLY)
# The built-in reference picture, where the background chooser can reach it.
file(MAKE_DIRECTORY ${MOJIAN_PROGRAM_FOLDER}/backgrounds)
configure_file(${CMAKE_SOURCE_DIR}/resources/honour-certificate.jpg
  "${MOJIAN_PROGRAM_FOLDER}/backgrounds/荣誉证书.jpg" COPYONLY)

# The templates "新建模板" offers to start from, with their sample lists and photos (drawn and written
# by tools/artwork/GalleryTemplates.cpp).
file(GLOB_RECURSE MOJIAN_GALLERY_FILES RELATIVE ${CMAKE_SOURCE_DIR}/resources/templates CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/templates/*)
foreach(gallery_file ${MOJIAN_GALLERY_FILES})
  configure_file("${CMAKE_SOURCE_DIR}/resources/templates/${gallery_file}"
    "${MOJIAN_PROGRAM_FOLDER}/templates/${gallery_file}" COPYONLY)
endforeach()

# The sample list that goes with the example template.
configure_file(${CMAKE_SOURCE_DIR}/resources/示例名单.xlsx "${MOJIAN_PROGRAM_FOLDER}/示例名单.xlsx" COPYONLY)

# The template database of a new installation with its example template, made by our own tool. It runs on every
# build and leaves an existing data/mb.mdb alone (no OUTPUT rule, so a clean never deletes it).
file(GLOB MOJIAN_MKDB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/tools/mkdb/*.cpp)
add_executable(mojian-mkdb ${MOJIAN_MKDB_SOURCES})
target_link_libraries(mojian-mkdb PRIVATE mojian_core)
set_target_properties(mojian-mkdb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_target(mojian_database ALL
  COMMAND mojian-mkdb --sample ${MOJIAN_PROGRAM_FOLDER}/data/mb.mdb
  COMMENT "Template database in the program folder")
