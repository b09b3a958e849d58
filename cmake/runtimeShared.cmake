# The runtime as a shared library for sketches, beside the static one: a sketch that links it
# finds only the libraries of the public headers at configure time and links one library, which
# makes its clean build and each rebuild faster (bench/build). It is made from everything the
# static target holds when libs/runtime/ is done (a deferred call there), so that a dependency
# added there reaches both.

# Of the static library's interface, the libraries its public headers need (the JSON and ImGui
# headers), without those it links privately.
get_target_property(runtime_interface runtime INTERFACE_LINK_LIBRARIES)
set(runtime_shared_interface)
foreach(item IN LISTS runtime_interface)
  if(NOT item MATCHES "^\\$<LINK_ONLY:" AND NOT item STREQUAL "Threads::Threads")
    list(APPEND runtime_shared_interface ${item})
  endif()
endforeach()
# The headers alone (live sketches' libraries) need them too.
set_property(TARGET runtime_headers PROPERTY INTERFACE_LINK_LIBRARIES ${runtime_shared_interface})
option(RUNTIME_BUILD_SHARED "Also build the runtime as a shared library for sketches" ON)
if(NOT RUNTIME_BUILD_SHARED OR EMSCRIPTEN)
  return()
endif()

get_target_property(runtime_sources runtime SOURCES)
add_library(runtime_shared SHARED ${runtime_sources})
add_library(runtime::shared ALIAS runtime_shared)
# Not the interface's libraries: a shared library carries its own private ones, and a sketch then
# finds only what the public headers include (the thread library is glibc's own).
foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FEATURES LINK_LIBRARIES
                 LINK_OPTIONS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_FEATURES
                 INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
  get_target_property(value runtime ${property})
  if(value)
    set_property(TARGET runtime_shared PROPERTY ${property} "${value}")
  endif()
endforeach()
set_property(TARGET runtime_shared PROPERTY INTERFACE_LINK_LIBRARIES ${runtime_shared_interface})
# Calls inside the library stay direct, as in the static one.
target_compile_options(runtime_shared PRIVATE -fno-semantic-interposition)
set_target_properties(runtime_shared PROPERTIES OUTPUT_NAME runtime POSITION_INDEPENDENT_CODE ON
  EXPORT_NAME shared VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
target_link_options(runtime_shared PRIVATE -Wl,-Bsymbolic-functions -Wl,--no-undefined)
# Files generated in libs/runtime/ (the bitmap font's glyphs) are made by its targets.
add_dependencies(runtime_shared runtime_generated)
