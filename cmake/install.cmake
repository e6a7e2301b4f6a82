# What cmake --install puts under the prefix, and the Debian packages made of it:
#   LIBDIR/libplintary.so.0, LIBDIR/libplintarycom.so.0 (and the .so links for linking),
#                                        LIBDIR lib/<multiarch> unless chosen
#   LIBDIR/libplintarycatalog.so.0       the catalogue, with SQLite and libpq
#   include/plintary/*.h                 the public headers, nothing of src/
#   bin/plintary                         the command line
#   LIBDIR/cmake/Plintary/               find_package(Plintary): Plintary::plintary
#   LIBDIR/pkgconfig/plintary.pc         pkg-config plintary
#   <the interpreter's site folder>/plintary/   the Python module
#   share/doc/plintary/                  LICENSE, CHANGELOG.md, the font's FNT.LICENSE
#   share/plintary/                      edm.schema.json, examples/
# Installed files find their libraries relative to themselves ($ORIGIN), never in the
# build tree.
include(CMakePackageConfigHelpers)

set(PLINTARY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Plintary)
file(RELATIVE_PATH plintary_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(plintary plintary_platform plintary_catalog PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(plintary_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${plintary_bin_to_lib}")

# Each file belongs to the component of the Debian package that carries it
# (cmake/debian.cmake): one per soname, the files for building against them, the command
# line and the Python module.
install(TARGETS plintary EXPORT PlintaryTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libplintary0 NAMELINK_COMPONENT libplintary-dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS plintary_platform EXPORT PlintaryTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libplintarycom0 NAMELINK_COMPONENT libplintary-dev)
install(TARGETS plintary_catalog EXPORT PlintaryTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libplintarycatalog0 NAMELINK_COMPONENT libplintary-dev)
install(TARGETS plintary_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plintary)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/plintary/plintary.h
  ${PROJECT_SOURCE_DIR}/include/plintary/com.h
  ${PROJECT_SOURCE_DIR}/include/plintary/module.h
  ${PROJECT_SOURCE_DIR}/include/plintary/api.h
  ${PROJECT_SOURCE_DIR}/include/plintary/plintary.hpp
  ${PROJECT_SOURCE_DIR}/include/plintary/error_detail.h
  ${PROJECT_SOURCE_DIR}/include/plintary/catalog.h
  ${PROJECT_BINARY_DIR}/include/plintary/version.h
  ${PLINTARY_GENERATED_HEADERS}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/plintary COMPONENT libplintary-dev)

# The licence, the changes, and the licence of the font that the module carries.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/resources/FNT.LICENSE
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/plintary COMPONENT plintary)

# The examples, beside the JSON Schema of the EDM documents (tools/CMakeLists.txt).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/plintary/examples
        COMPONENT plintary)

install(EXPORT PlintaryTargets NAMESPACE Plintary:: DESTINATION ${PLINTARY_CMAKE_DIR} COMPONENT libplintary-dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PlintaryConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PlintaryConfig.cmake INSTALL_DESTINATION ${PLINTARY_CMAKE_DIR})
# 0.x: a new minor version may change the interfaces, as the soname's major stays 0.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PlintaryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PlintaryConfig.cmake ${PROJECT_BINARY_DIR}/PlintaryConfigVersion.cmake
  DESTINATION ${PLINTARY_CMAKE_DIR} COMPONENT libplintary-dev)

file(RELATIVE_PATH PLINTARY_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PLINTARY_PC_PREFIX "${PLINTARY_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/plintary.pc.in ${PROJECT_BINARY_DIR}/plintary.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/plintary.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT libplintary-dev)

# The Python module goes into the folder where the interpreter looks under the prefix of
# this installation, which is known only when it runs (cpack installs under /usr), with
# the library's place relative to the module.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  execute_process(COMMAND \"${PLINTARY_PYTHON}\" \"${CMAKE_CURRENT_LIST_DIR}/python_site.py\" \"\${prefix}\"
                  OUTPUT_VARIABLE site OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"${PLINTARY_PYTHON} cannot tell its site folder\")
  endif()
  string(MD5 staging \"\$ENV{DESTDIR}\${prefix}\")
  set(staging \"${PROJECT_BINARY_DIR}/python-install/\${staging}\")
  file(RELATIVE_PATH library \"\${prefix}/\${site}/plintary\" \"\${prefix}/${CMAKE_INSTALL_LIBDIR}/libplintary.so.${PROJECT_VERSION_MAJOR}\")
  file(WRITE \"\${staging}/_location.py\"
       \"# Where the library lies, relative to this folder: written by cmake --install.\\nLIBRARY = '\${library}'\\n\")
  file(INSTALL \"${PROJECT_SOURCE_DIR}/python/plintary/__init__.py\"
               \"${PROJECT_SOURCE_DIR}/python/plintary/catalog.py\" \"\${staging}/_location.py\"
               \"${PROJECT_SOURCE_DIR}/python/plintary/py.typed\" \"${PROJECT_BINARY_DIR}/python/plintary/__init__.pyi\"
       DESTINATION \"\${prefix}/\${site}/plintary\")
" COMPONENT python3-plintary)

include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
