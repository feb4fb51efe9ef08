# Installs the program, the library, its headers and a CMake package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Dorvan)
write_basic_package_version_file(DorvanConfigVersion.cmake COMPATIBILITY SameMajorVersion)

install(TARGETS dorvan_cli)
install(TARGETS dorvan EXPORT DorvanTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY src/dorvan TYPE INCLUDE FILES_MATCHING PATTERN *.h)
install(EXPORT DorvanTargets NAMESPACE Dorvan:: DESTINATION ${package_folder})
install(FILES cmake/DorvanConfig.cmake cmake/FindGMP.cmake ${PROJECT_BINARY_DIR}/DorvanConfigVersion.cmake
  DESTINATION ${package_folder})
