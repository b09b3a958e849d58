# The one header a sketch includes, precompiled by the runtime's build for the flags a sketch gets
# from CMake: one file per build type in RUNTIME_PCH_CONFIGS, for executables and for live
# sketches' libraries (-fPIC). GCC looks for ofRuntime.h.gch/ before ofRuntime.h and takes the
# first file in it whose settings match the compile; with none, or with another compiler, the
# header is read as ever. The package makes each sketch's sources include it first
# (runtimeConfig.cmake.in, RUNTIME_PCH), since only a header the source file itself names first
# is taken precompiled.
set(RUNTIME_PCH_CONFIGS "Release" CACHE STRING "Build types of sketches that get the precompiled runtime header")
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR EMSCRIPTEN OR NOT RUNTIME_PCH_CONFIGS)
  return()
endif()

set(RUNTIME_PCH_DIR ${PROJECT_BINARY_DIR}/pch)
set(runtime_pch_includes)
file(GLOB runtime_pch_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/libs/runtime/*)
foreach(dir IN LISTS runtime_pch_dirs)
  if(IS_DIRECTORY ${dir})
    list(APPEND runtime_pch_includes -I${dir})
  endif()
endforeach()
file(GLOB runtime_pch_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/libs/runtime/*/*.h)

# GCC then takes the header's later includes to be the files beside the one it precompiled. Made
# once, at configure time: the rules below run side by side.
file(MAKE_DIRECTORY ${RUNTIME_PCH_DIR}/ofRuntime.h.gch)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/libs/runtime/app/ofRuntime.h ${RUNTIME_PCH_DIR}/ofRuntime.h SYMBOLIC)

set(runtime_pch_files)
foreach(config IN LISTS RUNTIME_PCH_CONFIGS)
  string(TOUPPER ${config} upper)
  string(TOLOWER ${config} lower)
  # What a sketch's compile line holds: the toolchain's flags and the build type's, no standard
  # flag (the compiler's own gnu++17 serves cxx_std_17).
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}}")
  foreach(kind exe pic)
    set(extra)
    if(kind STREQUAL "pic")
      set(extra -fPIC)
    endif()
    set(output ${RUNTIME_PCH_DIR}/ofRuntime.h.gch/${lower}-${kind}.gch)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${extra} ${runtime_pch_includes} -w
              -x c++-header ${PROJECT_SOURCE_DIR}/libs/runtime/app/ofRuntime.h -o ${output}
      DEPENDS ${runtime_pch_headers}
      COMMENT "Precompiling ofRuntime.h for ${config} sketches (${kind})"
      VERBATIM)
    list(APPEND runtime_pch_files ${output})
  endforeach()
endforeach()
add_custom_target(runtime_pch ALL DEPENDS ${runtime_pch_files})
install(DIRECTORY ${RUNTIME_PCH_DIR}/ofRuntime.h.gch DESTINATION ${RUNTIME_INSTALL_INCLUDEDIR} OPTIONAL)
