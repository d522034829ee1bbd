# libFuzzer harnesses, built only when MOJIAN_FUZZ is on (clang; the whole build then carries
# the address and undefined-behaviour sanitizers). tools/fuzz.sh configures and runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MOJIAN_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
endif()
foreach(target xlsx xls content-link picture qr)
  add_executable(fuzz-${target} ${CMAKE_CURRENT_LIST_DIR}/harness/${target}.cpp ${CMAKE_CURRENT_LIST_DIR}/FuzzTargets.cpp)
  target_include_directories(fuzz-${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/harness)
  target_link_libraries(fuzz-${target} PRIVATE mojian_core)
  target_link_options(fuzz-${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()
