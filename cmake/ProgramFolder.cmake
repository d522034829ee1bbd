# Lays out the program folder beside the executable: data/, ini/, tmp/ and help.txt.
# data/mb.mdb is made by our own tool the first time; an existing database is never replaced.
file(MAKE_DIRECTORY ${MOJIAN_PROGRAM_FOLDER}/data ${MOJIAN_PROGRAM_FOLDER}/ini ${MOJIAN_PROGRAM_FOLDER}/tmp)
configure_file(${CMAKE_SOURCE_DIR}/resources/help.txt ${MOJIAN_PROGRAM_FOLDER}/help.txt COPYONLY)
# The built-in reference picture, where the background chooser can reach it.
file(MAKE_DIRECTORY ${MOJIAN_PROGRAM_FOLDER}/backgrounds)
configure_file(${CMAKE_SOURCE_DIR}/resources/honour-certificate.jpg
  "${MOJIAN_PROGRAM_FOLDER}/backgrounds/荣誉证书.jpg" COPYONLY)
