# Debian's hardening for everything that ships: the flags `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives on Debian 12 (amd64), in every build type, so that a build made with plain
# cmake is as hard as a package built by debhelper. The sheet reader opens workbooks from anywhere,
# and the other two executables share its code. tests/package/check-hardening.sh reads the result
# back with readelf.
#   stack protector  -fstack-protector-strong
#   fortify          -D_FORTIFY_SOURCE=2 (glibc checks only optimised code, and warns at -O0:
#                    a Debug build goes without it)
#   format strings   -Wformat -Werror=format-security
#   RELRO, BIND_NOW  -Wl,-z,relro -Wl,-z,now
#   PIE              position-independent executables
# The sanitized fuzzing build keeps its own instrumentation instead.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# The shipped libraries and executables; the flags stay with them (tests and tools keep theirs).
function(mojian_harden)
  if(MOJIAN_FUZZ)
    return()
  endif()
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat -Werror=format-security)
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
  endforeach()
endfunction()
