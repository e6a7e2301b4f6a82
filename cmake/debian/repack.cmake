# Run by cpack -G DEB after it made the packages, to mend two things it writes amiss: the
# debug symbol packages (.ddeb) list their files in md5sums by the staging path and lack
# the link to their package's documentation (copyright and changelog), and the library packages call ldconfig from postinst and
# postrm although their trigger already has dpkg run it. Each is unpacked and packed again
# by dpkg-deb.
file(GLOB packages "${CPACK_TOPLEVEL_DIRECTORY}/*.deb" "${CPACK_TOPLEVEL_DIRECTORY}/*.ddeb")
set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack)

function(plintary_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed")
  endif()
endfunction()

foreach(package IN LISTS packages)
  file(REMOVE_RECURSE ${tree})
  plintary_run(dpkg-deb -R ${package} ${tree})
  if(EXISTS ${tree}/DEBIAN/triggers)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  endif()
  if(package MATCHES "\\.ddeb$")
    get_filename_component(name ${package} NAME)
    string(REGEX REPLACE "_.*" "" name ${name})
    string(REGEX REPLACE "-dbgsym$" "" owner ${name})
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${name} SYMBOLIC)
    file(GLOB_RECURSE files LIST_DIRECTORIES false FOLLOW_SYMLINKS RELATIVE ${tree} "${tree}/usr/lib/*")
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
      file(MD5 ${tree}/${file} sum)
      string(APPEND sums "${sum}  ${file}\n")
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  endif()
  plintary_run(dpkg-deb --root-owner-group -b ${tree} ${package})
endforeach()
file(REMOVE_RECURSE ${tree})
