# Run by CPack on the staged tree of the Debian package, after the install
# rules and before the tree is archived. It lays out what Debian policy asks
# for beyond the install rules: manual pages compressed (the English ones and
# the Swedish ones under share/man/sv), and the copyright
# file and changelog under /usr/share/doc/samtal. The pages and the changelog
# are compressed with gzip -9n, so the package's bytes do not depend on when
# it was built.
# The version has no Debian revision, so the changelog is a native package's
# changelog.gz.
find_program(gzip gzip REQUIRED)
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

function(compress path)
  execute_process(COMMAND "${gzip}" -9nf "${path}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${path} failed: ${result}")
  endif()
endfunction()

file(GLOB pages "${usr}/share/man/man*/*" "${usr}/share/man/*/man*/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS pages)
  compress("${page}")
endforeach()

file(COPY "${CMAKE_CURRENT_LIST_DIR}/copyright" "${CMAKE_CURRENT_LIST_DIR}/changelog"
     DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
compress("${doc}/changelog")
