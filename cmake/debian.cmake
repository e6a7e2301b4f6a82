# The Debian packages, made by cpack -G DEB in the build folder, split as Debian splits a
# library: one package per soname, the -dev package, the command line, the Python module,
# and the debug symbols of each binary package beside it (-dbgsym). cmake/debian/finish.cmake
# turns the staged trees into what Debian's policy asks (copyright, changelog, compressed
# manual page) and cmake/debian/repack.cmake mends what CPack writes
# amiss; lintian checks the result (the deb_tree test).
set(CPACK_PACKAGE_NAME plintary)
set(CPACK_PACKAGE_VENDOR "Plintary")
set(CPACK_PACKAGE_CONTACT "Plintary developers <developers@tavro.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libplintary0 libplintarycom0 libplintarycatalog0 libplintary-dev plintary
    python3-plintary)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.tavro.example/plintary")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps runs in each package's staging folder, beside those of the others.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../libplintary0/usr/${CMAKE_INSTALL_LIBDIR}
    ../libplintarycom0/usr/${CMAKE_INSTALL_LIBDIR} ../libplintarycatalog0/usr/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/finish.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/repack.cmake)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PLINTARY_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The manual page names the data folder of the configured prefix; the packages' is /usr's.
set(CPACK_PLINTARY_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/plintary)
set(CPACK_PLINTARY_PACKAGED_DATA_DIR /usr/${CMAKE_INSTALL_DATADIR}/plintary)

set(plintary_summary "DWF 6 packages of engineering data")
set(plintary_about
    "Plintary writes and reads DWF 6 packages that carry engineering data: items,\nbills of material, approved-manufacturer lists, alternate identifiers,\nattachments and free-form attribute groups, through COM automation interfaces,\na C entry and Python.")
# plintary_debian_package(COMPONENT SECTION SUMMARY DESCRIPTION)
macro(plintary_debian_package component section summary description)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${component})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
  set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}\n${plintary_about}\n.\n${description}")
endmacro()
plintary_debian_package(libplintary0 libs "${plintary_summary} - component module"
                        "This package holds the component module with its C entry.")
plintary_debian_package(libplintarycom0 libs "${plintary_summary} - COM layer"
                        "This package holds the COM layer that the module and its clients share.")
plintary_debian_package(libplintarycatalog0 libs "${plintary_summary} - catalogue"
                        "This package holds the catalogue of many packages in SQLite or PostgreSQL.")
plintary_debian_package(libplintary-dev libdevel "${plintary_summary} - development files"
                        "This package holds the headers, the CMake package and the pkg-config file.")
plintary_debian_package(plintary utils "${plintary_summary} - command line"
                        "This package holds the plintary command, its manual page, its completion,\nthe JSON Schema of the EDM documents and the examples.")
plintary_debian_package(python3-plintary python "${plintary_summary} - Python 3 module"
                        "This package holds the Python 3 module plintary, over the C entry.")
# The packages' dependencies on each other; those on the system's libraries come from
# dpkg-shlibdeps.
set(CPACK_COMPONENT_LIBPLINTARY0_DEPENDS libplintarycom0)
set(CPACK_COMPONENT_LIBPLINTARYCATALOG0_DEPENDS libplintary0 libplintarycom0)
set(CPACK_COMPONENT_LIBPLINTARY-DEV_DEPENDS libplintary0 libplintarycom0 libplintarycatalog0)
set(CPACK_COMPONENT_PLINTARY_DEPENDS libplintary0 libplintarycom0 libplintarycatalog0)
set(CPACK_COMPONENT_PYTHON3-PLINTARY_DEPENDS libplintary0 libplintarycatalog0)
set(CPACK_DEBIAN_PYTHON3-PLINTARY_PACKAGE_DEPENDS "python3:any")
# The libraries are found by ld.so's cache, kept by the ldconfig trigger.
foreach(library LIBPLINTARY0 LIBPLINTARYCOM0 LIBPLINTARYCATALOG0)
  set(CPACK_DEBIAN_${library}_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
endforeach()
include(CPack)
