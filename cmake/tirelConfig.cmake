# find_package(tirel): the imported target tirel::tirel carries the include
# directory, the library and the compile options its headers need.
include("${CMAKE_CURRENT_LIST_DIR}/tirelTargets.cmake")
