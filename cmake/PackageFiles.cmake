# Run by CPack after installing into its staging folder (CPACK_PRE_BUILD_SCRIPTS):
# the Debian package gets the files that Debian's policy asks for and that
# no other installation wants, and loses what Debian keeps elsewhere.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE staged_docs "${root}/*/share/doc/grid-distance/LICENSE")
foreach(licence ${staged_docs})
  get_filename_component(doc_dir "${licence}" DIRECTORY)
  # The licence goes in Debian's copyright file instead.
  file(REMOVE "${licence}")
  file(COPY "@CMAKE_BINARY_DIR@/debian/copyright"
            "@CMAKE_BINARY_DIR@/debian/changelog.gz"
       DESTINATION "${doc_dir}")
endforeach()
# Lintian infers missing fortification when a binary calls no fortified
# function; this one is built with _FORTIFY_SOURCE (scripts/package), but no
# call copies into an object whose size the compiler knows, so there is
# nothing to fortify: a false positive, said so where Debian looks for it.
file(GLOB staged_share "${root}/*/share")
foreach(share ${staged_share})
  file(WRITE "${share}/lintian/overrides/grid-distance"
"# Built with -D_FORTIFY_SOURCE=2; no call has a destination of known size.
grid-distance: hardening-no-fortify-functions [usr/bin/grid-distance]
")
endforeach()
# The compiler's identification in .comment is of no use in a package.
file(GLOB_RECURSE staged_programs "${root}/*/bin/grid-distance")
foreach(program ${staged_programs})
  execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment
                          "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
