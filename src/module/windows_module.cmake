# The Windows module, Plintary.dll: the library's layers, the type library and the
# registration scripts (both generated from the interface table) and the data resources.

# The generator of the IDL and the scripts runs on the build machine, so it is compiled
# with the build machine's compiler; it needs nothing but the interface table.
find_program(PLINTARY_HOST_CXX NAMES c++ g++ REQUIRED)
set(generated ${CMAKE_BINARY_DIR})
set(host_tool ${CMAKE_BINARY_DIR}/host/make_module_sources)
set(host_tool_sources
    ${PROJECT_SOURCE_DIR}/tools/make_module_sources.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/automation/interface_rows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/automation/type_library_idl.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/automation/registry_scripts.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/automation/public_headers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/util/dwf_result.cpp)
add_custom_command(
  OUTPUT ${host_tool}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${PLINTARY_HOST_CXX} -std=c++17 -O1 -I${CMAKE_CURRENT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/include
          ${host_tool_sources} -o ${host_tool}
  DEPENDS ${host_tool_sources}
          ${CMAKE_CURRENT_SOURCE_DIR}/automation/interface_table.h
          ${CMAKE_CURRENT_SOURCE_DIR}/automation/interface_rows.h
          ${CMAKE_CURRENT_SOURCE_DIR}/automation/type_library_idl.h
          ${CMAKE_CURRENT_SOURCE_DIR}/automation/registry_scripts.h
          ${CMAKE_CURRENT_SOURCE_DIR}/automation/public_headers.h
  COMMENT "Building make_module_sources for the build machine"
  VERBATIM)
add_custom_command(
  OUTPUT ${generated}/Plintary.idl ${generated}/registry_scripts.rc
         ${generated}/include/plintary/interfaces.h ${generated}/include/plintary/results.h
  COMMAND ${host_tool} ${generated}
  DEPENDS ${host_tool}
  COMMENT "Generating the IDL and the registration scripts"
  VERBATIM)

# widl imports the system's IDL files and type library from Wine's development files.
find_program(PLINTARY_WIDL NAMES x86_64-w64-mingw32-widl widl REQUIRED)
set(PLINTARY_WIDL_INCLUDE /usr/include/wine/wine/windows CACHE PATH "Folder of oaidl.idl for widl")
set(PLINTARY_WIDL_LIBRARIES /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH
    "Folder of stdole2.tlb for widl")
add_custom_command(
  OUTPUT ${generated}/Plintary.tlb ${generated}/Plintary_h.h ${generated}/Plintary_i.c
  COMMAND ${PLINTARY_WIDL} --win64 -I${PLINTARY_WIDL_INCLUDE} -L${PLINTARY_WIDL_LIBRARIES}
          -t -T ${generated}/Plintary.tlb -h -H ${generated}/Plintary_h.h -u -U ${generated}/Plintary_i.c
          ${generated}/Plintary.idl
  DEPENDS ${generated}/Plintary.idl
  COMMENT "Compiling the type library"
  VERBATIM)
add_custom_target(plintary_type_library
  DEPENDS ${generated}/Plintary.tlb ${generated}/Plintary_h.h ${generated}/Plintary_i.c
          ${generated}/registry_scripts.rc ${generated}/include/plintary/interfaces.h
          ${generated}/include/plintary/results.h)

# The resource script: the type library, the name, the scripts and the data resources.
set(PLINTARY_TYPE_LIBRARY ${generated}/Plintary.tlb)
set(PLINTARY_DATA_RESOURCES "")
foreach(type number file IN ZIP_LISTS PLINTARY_RESOURCE_TYPES PLINTARY_RESOURCE_NUMBERS PLINTARY_RESOURCE_FILES)
  string(APPEND PLINTARY_DATA_RESOURCES "${number} ${type} \"${file}\"\n")
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/module/Plintary.rc.in ${generated}/Plintary.rc @ONLY)
set_source_files_properties(${generated}/Plintary.rc PROPERTIES
  OBJECT_DEPENDS "${generated}/Plintary.tlb;${generated}/registry_scripts.rc;${PLINTARY_RESOURCE_FILES}")

add_library(plintary SHARED
  ${CMAKE_CURRENT_SOURCE_DIR}/module/exports.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/module/Plintary.def
  ${generated}/Plintary.rc)
add_dependencies(plintary plintary_type_library)
target_link_libraries(plintary PRIVATE plintary_automation)
target_include_directories(plintary PRIVATE ${PROJECT_BINARY_DIR}/include)
set_target_properties(plintary PROPERTIES OUTPUT_NAME Plintary PREFIX "")
# A release module carries no symbols.
target_link_options(plintary PRIVATE $<$<CONFIG:Release>:-s>)
