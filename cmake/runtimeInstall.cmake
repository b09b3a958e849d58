# The runtime as a CMake package: `cmake --install` puts the library, its public headers, the
# licence and a package configuration under the prefix, so that a sketch outside this tree needs
# only find_package(runtime CONFIG REQUIRED) and runtime::runtime. The build tree exports the same
# target, so runtime_DIR may also point at a build directory.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(RUNTIME_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/runtime)
set(RUNTIME_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/runtime)

# Sketches include headers by bare name, so the public headers of every folder go side by side.
# Only each folder's top level is public: headers kept in a subfolder stay private.
file(GLOB runtime_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/libs/runtime/*/*.h)

# A sketch's CMakeLists.txt names no language standard: it gets the one the headers need.
# The package's runtime::runtime (runtimeConfig.cmake.in) is the shared library or the static one.
foreach(library runtime runtime_shared)
  if(TARGET ${library})
    target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${RUNTIME_INSTALL_INCLUDEDIR}>)
    target_compile_features(${library} PUBLIC cxx_std_17)
  endif()
endforeach()
set_target_properties(runtime PROPERTIES EXPORT_NAME static)
target_include_directories(runtime_headers INTERFACE $<INSTALL_INTERFACE:${RUNTIME_INSTALL_INCLUDEDIR}>)
target_compile_features(runtime_headers INTERFACE cxx_std_17)
set_target_properties(runtime_headers PROPERTIES EXPORT_NAME headers)

install(TARGETS runtime runtime_headers EXPORT runtimeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET runtime_shared)
  install(TARGETS runtime_shared EXPORT runtimeTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
# Live sketches (cmake/runtimeLive.cmake) run in this program.
if(TARGET runtime_live_host)
  install(TARGETS runtime_live_host EXPORT runtimeTargets RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/runtime)
endif()
install(FILES ${runtime_public_headers} DESTINATION ${RUNTIME_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/runtime)
install(EXPORT runtimeTargets NAMESPACE runtime:: DESTINATION ${RUNTIME_INSTALL_CMAKEDIR})

include(${CMAKE_CURRENT_LIST_DIR}/runtimePch.cmake)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/runtimeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/runtimeConfig.cmake
  INSTALL_DESTINATION ${RUNTIME_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/runtimeConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/runtimeConfig.cmake ${PROJECT_BINARY_DIR}/runtimeConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/runtimeWeb.cmake ${CMAKE_CURRENT_LIST_DIR}/runtimeLive.cmake
  DESTINATION ${RUNTIME_INSTALL_CMAKEDIR})
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/web DESTINATION ${RUNTIME_INSTALL_CMAKEDIR})
# The build tree's package finds the browser build's pieces beside its configuration too.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/runtimeWeb.cmake ${CMAKE_CURRENT_LIST_DIR}/runtimeLive.cmake
  ${CMAKE_CURRENT_LIST_DIR}/web DESTINATION ${PROJECT_BINARY_DIR})

# The build tree as a package of its own: the same config next to a targets file whose paths
# point into the source and build trees.
export(EXPORT runtimeTargets NAMESPACE runtime:: FILE ${PROJECT_BINARY_DIR}/runtimeTargets.cmake)

# Inside this build (the examples), find_package(runtime) finds the library target itself.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/runtime-config.cmake
  "# runtime::runtime is the library target of the build that includes this sketch.\n")
write_basic_package_version_file(${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/runtime-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
# The copies above follow their sources.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/runtimeLive.cmake
  ${CMAKE_CURRENT_LIST_DIR}/runtimeWeb.cmake)

# Everything a sketch built against this tree's package uses: `--target runtime_package`.
add_custom_target(runtime_package)
foreach(part runtime runtime_shared runtime_headers runtime_pch runtime_live_host)
  if(TARGET ${part})
    add_dependencies(runtime_package ${part})
  endif()
endforeach()
