# libFuzzer harnesses, built only when MOJIAN_FUZZ is on (clang; everything then carries the
# address and undefined-behaviour sanitizers). tools/fuzz.sh configures and runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MOJIAN_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
endif()
# Only the code the harnesses reach, so that a fuzzing build does not compile the whole core.
file(GLOB fuzz_core_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/base/*.cpp ${CMAKE_SOURCE_DIR}/src/sheet/*.cpp)
list(APPEND fuzz_core_sources ${CMAKE_SOURCE_DIR}/src/layout/Picture.cpp
  ${CMAKE_SOURCE_DIR}/src/layout/WholePicture.cpp ${CMAKE_SOURCE_DIR}/src/layout/QrEncoder.cpp)
add_library(mojian_fuzz_core STATIC ${fuzz_core_sources})
target_include_directories(mojian_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(mojian_fuzz_core PUBLIC Qt6::Core Qt6::Gui PkgConfig::QRENCODE PkgConfig::LIBZIP PkgConfig::EXPAT
  PkgConfig::FREEXL PkgConfig::GSF PkgConfig::ICU PkgConfig::JPEG PkgConfig::ZLIB ${CSV_LIBRARY})
target_include_directories(mojian_fuzz_core PRIVATE ${CSV_INCLUDE_DIR})
foreach(target xlsx xls xls-freexl content-link picture qr)
  add_executable(fuzz-${target} ${CMAKE_CURRENT_LIST_DIR}/harness/${target}.cpp ${CMAKE_CURRENT_LIST_DIR}/FuzzTargets.cpp)
  target_include_directories(fuzz-${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/harness)
  target_link_libraries(fuzz-${target} PRIVATE mojian_fuzz_core)
  target_link_options(fuzz-${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()
