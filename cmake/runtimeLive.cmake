# Live mode for sketches (scripts/live-sketch). With RUNTIME_LIVE on, every executable of the
# sketch's folder that links runtime::runtime gets a twin: a MODULE library <name>_live of the
# same sources, options and libraries, linked against the runtime's headers only. The live host
# (runtime::livehost) carries the runtime and loads that library, calling its main() for each new
# build. The executable itself is then left out of the default build. The sketch's
# CMakeLists.txt stays as it is: the twins are made once it is done (cmake_language(DEFER)).
# Each twin's paths go to <build>/runtime-live/<name>.txt for the script.
option(RUNTIME_LIVE "Build the sketch's executables as libraries for the live host" OFF)

function(runtime_live_twin target)
  get_target_property(sources ${target} SOURCES)
  add_library(${target}_live MODULE ${sources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES CXX_STANDARD
                   CXX_EXTENSIONS LINK_OPTIONS PRECOMPILE_HEADERS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${target}_live PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(NOT libraries)
    set(libraries)
  endif()
  list(REMOVE_ITEM libraries runtime::runtime)
  target_link_libraries(${target}_live PRIVATE ${libraries} runtime::headers)
  # The symbols the sketch's own code shares with the runtime resolve in the host.
  set_target_properties(${target}_live PROPERTIES PREFIX "" OUTPUT_NAME ${target}_live)
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/runtime-live/${target}.txt CONTENT
"host=$<TARGET_FILE:runtime::livehost>
module=$<TARGET_FILE:${target}_live>
target=${target}_live
cmake=${CMAKE_COMMAND}
sources=${CMAKE_CURRENT_SOURCE_DIR}
")
endfunction()

function(runtime_live_twins_in directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND libraries AND "runtime::runtime" IN_LIST libraries)
      runtime_live_twin(${target})
    endif()
  endforeach()
endfunction()
