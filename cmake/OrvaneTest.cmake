# Test programs with ctest labels that also name what to build. `orvane_test` registers a test
# program with ctest under LABELS and makes it a dependency of the build target `tests-<label>`
# of each label, so that a build can build the programs of a label (`--target tests-sanitized`)
# and ctest run them (`-L sanitized`) from the one list of labels beside each test.
#
#   orvane_test(<target> LABELS <label>... [COMMAND <command>...] [PROPERTIES <name> <value>...])
#
# Without COMMAND the program's GoogleTest cases are discovered, one ctest test each; with it, one
# test of the program's name runs COMMAND.
#
# Labels: `sanitized` for the programs that also run under AddressSanitizer and UBSan (no display,
# no GTK), `gui` for those that need a display.
include(GoogleTest)

function(orvane_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;COMMAND;PROPERTIES")
  if(NOT arg_LABELS)
    message(FATAL_ERROR "orvane_test(${target}): give it LABELS")
  endif()
  if(arg_COMMAND)
    add_test(NAME ${target} COMMAND ${arg_COMMAND})
    set_tests_properties(${target} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${target} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
  endif()
  foreach(label IN LISTS arg_LABELS)
    if(NOT TARGET tests-${label})
      add_custom_target(tests-${label})
    endif()
    add_dependencies(tests-${label} ${target})
  endforeach()
endfunction()
