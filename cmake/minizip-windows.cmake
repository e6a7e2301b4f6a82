# minizip for the Windows build: Debian's source of it (the code behind the Linux build's
# libminizip-dev), fetched into the build folder when it is not there yet, and compiled
# here. Only the archive reading part and its file functions are needed.
set(PLINTARY_MINIZIP_DIR ${CMAKE_BINARY_DIR}/minizip CACHE PATH
    "Folder whose minizip/ subfolder holds minizip's sources")
set(_minizip_source ${PLINTARY_MINIZIP_DIR}/minizip)
if(NOT EXISTS ${_minizip_source}/unzip.h)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-minizip.sh ${_minizip_source}
                  RESULT_VARIABLE _fetched)
  if(NOT _fetched EQUAL 0)
    message(FATAL_ERROR "could not fetch minizip's source into ${_minizip_source}")
  endif()
endif()

add_library(plintary_minizip STATIC
  ${_minizip_source}/ioapi.c ${_minizip_source}/unzip.c ${_minizip_source}/iowin32.c)
target_include_directories(plintary_minizip PUBLIC ${PLINTARY_MINIZIP_DIR} PRIVATE ${_minizip_source})
target_compile_options(plintary_minizip PRIVATE -w)  # not our code
target_link_libraries(plintary_minizip PUBLIC ZLIB::ZLIB)
