# Checks that every fuzz dictionary is one libFuzzer reads: each line is a
# comment, empty, or name="value" where the value escapes only \\, \" and
# \xNN. (A dictionary libFuzzer cannot read stops the fuzzer at its start.)
#
#   cmake -DDIR=<fuzz/dict> -P CheckDictionaries.cmake
file(GLOB dicts "${DIR}/*.dict")
if(NOT dicts)
  message(FATAL_ERROR "no dictionaries in ${DIR}")
endif()
set(bad "")
foreach(d IN LISTS dicts)
  file(STRINGS "${d}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    if(NOT line MATCHES "^[A-Za-z0-9_]*=\"([^\"\\\\]|\\\\\\\\|\\\\\"|\\\\x[0-9A-Fa-f][0-9A-Fa-f])+\"$")
      string(APPEND bad "${d}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "lines libFuzzer cannot read:\n${bad}")
endif()
