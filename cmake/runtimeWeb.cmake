# The browser build: what every sketch linking the runtime needs from Emscripten, and
# each sketch's page. Included by this project and by the package configuration, so a
# sketch outside this tree gets the same. Does nothing outside Emscripten.
set(RUNTIME_WEB_DIR ${CMAKE_CURRENT_LIST_DIR}/web)

if(EMSCRIPTEN)
  # NOTE: emcmake names node with --experimental-wasm-threads, which Node 18 and later
  # refuse. A program the build runs (an example's data painter, linked with
  # -sNODERAWFS=1 to reach the real disk) runs under plain node.
  find_program(RUNTIME_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
  if(RUNTIME_NODE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RUNTIME_NODE})
  endif()
endif()

# The window library over a canvas, WebGL 2 only, exceptions (the events and the file
# functions use them), a heap that grows, and the runtime's own page.
function(runtime_web_options target)
  target_compile_options(${target} PUBLIC -fexceptions)
  target_link_options(${target} INTERFACE
    -fexceptions
    "SHELL:-s USE_GLFW=3"
    "SHELL:-s MIN_WEBGL_VERSION=2"
    "SHELL:-s MAX_WEBGL_VERSION=2"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\"]"
    "SHELL:--js-library ${RUNTIME_WEB_DIR}/ofWebStandIns.js"
    "SHELL:--pre-js ${RUNTIME_WEB_DIR}/ofWebPre.js")
endfunction()

# runtime_web_page(target [DATA folder] [DATA_AT path])
# Makes <target>.html next to <target>.js from the page template, and preloads the
# sketch's data folder into the page's file system: at DATA_AT when given (a sketch whose
# main sets its data folder to that path; the folder may be made by the build), else at
# /data, where a sketch that keeps the default data folder finds it.
function(runtime_web_page target)
  if(NOT EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(W "" "DATA;DATA_AT" "" ${ARGN})
  get_target_property(done ${target} RUNTIME_WEB_PAGE)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_WEB_PAGE ON)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${RUNTIME_WEB_DIR}/ofWebPre.js
    ${RUNTIME_WEB_DIR}/ofWebStandIns.js)
  # A folder named by its path may be one the build fills before linking.
  if(W_DATA AND (W_DATA_AT OR IS_DIRECTORY ${W_DATA}))
    if(NOT W_DATA_AT)
      set(W_DATA_AT /data)
    endif()
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${W_DATA}@${W_DATA_AT}")
    # A folder the build makes is no input ninja can check before it exists; the target that
    # fills it is the sketch's dependency instead.
    if(IS_DIRECTORY ${W_DATA})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${W_DATA})
    endif()
  endif()
  get_target_property(out_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out_dir)
    get_target_property(out_dir ${target} BINARY_DIR)
  endif()
  get_target_property(out_name ${target} OUTPUT_NAME)
  if(NOT out_name)
    set(out_name ${target})
  endif()
  set(SKETCH_NAME ${out_name})
  configure_file(${RUNTIME_WEB_DIR}/sketch.html.in ${out_dir}/${out_name}.html @ONLY)
endfunction()

# Every executable of a folder and its subfolders that links the runtime gets its page,
# with the folder's bin/data/ as its data. The package configuration runs this at the end
# of a sketch's top folder, so a sketch's CMakeLists.txt needs no line of its own.
function(runtime_web_pages_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(options ${target} LINK_OPTIONS)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT "runtime::runtime" IN_LIST libs)
      continue()
    endif()
    # Linked again when the scripts the runtime's link options name change.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${RUNTIME_WEB_DIR}/ofWebPre.js
      ${RUNTIME_WEB_DIR}/ofWebStandIns.js)
    # A program for node (the build's own tools) has no page.
    if(options MATCHES "NODERAWFS")
      continue()
    endif()
    get_target_property(defs ${target} COMPILE_DEFINITIONS)
    # A sketch that names its data folder by its absolute path (made by the build, maybe)
    # finds it at that path; others have theirs at /data.
    if(defs MATCHES "SKETCH_DATA_PATH=\"?([^;\"]+)")
      runtime_web_page(${target} DATA ${CMAKE_MATCH_1} DATA_AT ${CMAKE_MATCH_1})
    else()
      runtime_web_page(${target} DATA ${dir}/bin/data)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    runtime_web_pages_in(${sub})
  endforeach()
endfunction()
