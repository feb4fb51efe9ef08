# What find_package(Dorvan) reads. It offers the library as Dorvan::dorvan.
include(CMakeFindDependencyMacro)

list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
find_dependency(GMP)
list(POP_FRONT CMAKE_MODULE_PATH)
find_dependency(ZLIB)

include(${CMAKE_CURRENT_LIST_DIR}/DorvanTargets.cmake)
