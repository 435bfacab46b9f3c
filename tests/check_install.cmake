# Installs a build into a fresh prefix and checks that both programs and the
# manual pages, English and Swedish, are there. Run with
# -DBUILD=<build folder> -DPREFIX=<prefix>.
#
# With -DREADME=<README.md> -DSOURCE=<source folder>, the build is first made
# in BUILD by the README's own run command, as a user copies it: its "build"
# folder is BUILD, and the program it starts at the end meets the end of its
# input at once and must end with status 0.
if(DEFINED README)
  file(STRINGS "${README}" lines REGEX "^cmake -S \\. -B build .*build/samtal$")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "the README has ${count} run commands, not one: ${lines}")
  endif()
  file(REMOVE_RECURSE "${BUILD}")
  string(REPLACE " && " ";" steps "${lines}")
  foreach(step IN LISTS steps)
    separate_arguments(words UNIX_COMMAND "${step}")
    list(TRANSFORM words REPLACE "^build$" "${BUILD}")
    list(TRANSFORM words REPLACE "^build/" "${BUILD}/")
    execute_process(COMMAND ${words} WORKING_DIRECTORY "${SOURCE}" INPUT_FILE /dev/null
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the README's step '${step}' failed: ${result}")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/samtal bin/samtal-minne
             share/man/man1/samtal.1 share/man/man1/samtal-minne.1
             share/man/sv/man1/samtal.1 share/man/sv/man1/samtal-minne.1)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(DEFINED README)
  file(REMOVE_RECURSE "${BUILD}")
endif()
