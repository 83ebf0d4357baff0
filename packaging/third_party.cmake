# Writes THIRD-PARTY.txt from the copyright files of the Debian packages
# whose code the shipped files carry.  Run at build time by cmake -P with
#   -DOUTPUT=<file> -DENTRIES=<title>|<copyright file>[,<title>|<copyright file>...]
string(REPLACE "," ";" entries "${ENTRIES}")
set(text "Third-party software\n====================\n\n")
string(APPEND text "The files of this archive carry code from the libraries below.  Each\n")
string(APPEND text "one's copyright and licence follow, as the Debian package it was built\n")
string(APPEND text "from states them.\n")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 title)
  list(GET parts 1 copyright)
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${copyright} is missing: install its package (scripts/setup does)")
  endif()
  file(READ "${copyright}" licence)
  string(LENGTH "${title}" title_length)
  string(REPEAT "-" ${title_length} underline)
  string(APPEND text "\n\n${title}\n${underline}\n\n${licence}")
endforeach()
# Read on Windows: CR LF line ends.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
