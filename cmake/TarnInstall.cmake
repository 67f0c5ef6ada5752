# Installing tarn and using it from other CMake projects: the executable,
# the manual page, a package for find_package(tarn) and tarn_add_parser().
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The same name works in tarn's own tree (add_subdirectory) and after
# find_package(tarn).
add_executable(tarn::tarn ALIAS tarn)
include("${CMAKE_CURRENT_LIST_DIR}/TarnParser.cmake")

set(TARN_INSTALL_CMAKEDIR "lib/cmake/tarn" CACHE STRING
    "Where the CMake package of tarn is installed, relative to the prefix")

# A user's build that adds tarn's sources installs none of it unless it asks
# with TARN_INSTALL=ON.
if(TARN_INSTALL)
  install(TARGETS tarn EXPORT tarnTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${PROJECT_SOURCE_DIR}/doc/tarn.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(EXPORT tarnTargets NAMESPACE tarn:: DESTINATION "${TARN_INSTALL_CMAKEDIR}")

  configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/tarnConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/tarnConfig.cmake"
    INSTALL_DESTINATION "${TARN_INSTALL_CMAKEDIR}")
  # The tool generates source text, so a 64-bit build serves a 32-bit project
  # as well: the version check ignores the architecture.
  write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/tarnConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMajorVersion
    ARCH_INDEPENDENT)
  install(FILES
    "${PROJECT_BINARY_DIR}/tarnConfig.cmake"
    "${PROJECT_BINARY_DIR}/tarnConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/TarnParser.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/TarnRun.cmake"
    DESTINATION "${TARN_INSTALL_CMAKEDIR}")
endif()

if(TARN_BUILD_EXAMPLES AND EXISTS "${PROJECT_SOURCE_DIR}/examples/settings/CMakeLists.txt")
  add_subdirectory("${PROJECT_SOURCE_DIR}/examples/settings" "${PROJECT_BINARY_DIR}/examples/settings")
endif()

if(TARN_BUILD_TESTS AND EXISTS "${PROJECT_SOURCE_DIR}/tests/install/CMakeLists.txt")
  add_subdirectory("${PROJECT_SOURCE_DIR}/tests/install" "${PROJECT_BINARY_DIR}/tests/install")
endif()
