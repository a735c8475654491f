# Runs after JUCE's LV2 helper has written the bundle's dsp.ttl and mends
# what that generator gets wrong for this plug-in, so LV2 hosts and
# lv2_validate read an honest description:
# - an empty maker homepage and mailbox (they resolve to a file address) are
#   dropped: the company has neither;
# - the plug-in is declared a simulator (of a tape machine), a class hosts
#   sort effects by, and a doap:Project, which its doap facts describe;
# - the state property the factory presets in manifest.ttl store their
#   program number under is defined, with a label;
# - a default that came back from the normalised range with a float residue
#   (e.g. -1.9e-06 for 0 dB) is written as the plain 0 it is;
# - the scale points of an enumeration are written in the parameter's plain
#   units (0, 1, ... 7), the units of its range, instead of normalised.
#
# Usage: cmake -DTTL=<bundle>/dsp.ttl -P PolishLv2Description.cmake

if(NOT EXISTS "${TTL}")
  message(FATAL_ERROR "no LV2 description at '${TTL}'")
endif()

# Turtle is full of semicolons, CMake's list separator, and of square
# brackets, inside which CMake does not split lists: hide both while the text
# is walked line by line.
file(READ "${TTL}" text)
string(REPLACE ";" "@SEMI@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(out "")
set(max "")
set(point 0)
foreach(line IN LISTS lines)
  if(line MATCHES "foaf:(homepage|mbox) <> @SEMI@")
    continue()
  endif()
  if(line MATCHES "^\ta lv2:Plugin @SEMI@$")
    set(line "\ta lv2:Plugin , lv2:SimulatorPlugin , doap:Project @SEMI@")
  endif()
  if(line MATCHES "lv2:default -?[0-9.]+e-([1-9][0-9]|0[5-9]) @SEMI@$")
    string(REGEX REPLACE "lv2:default [^ ]+ @SEMI@" "lv2:default 0 @SEMI@" line "${line}")
  endif()
  if(line MATCHES "^\tlv2:maximum ([0-9]+)")
    set(max "${CMAKE_MATCH_1}")
    set(point 0)
  endif()
  # Integer ranges wider than 0..1 number their points 0, 1, 2, ...
  if(line MATCHES "^\t\trdf:value [0-9.e+-]+ @SEMI@$" AND max GREATER 1)
    string(REGEX REPLACE "rdf:value [^ ]+ @SEMI@" "rdf:value ${point} @SEMI@" line "${line}")
    math(EXPR point "${point} + 1")
  endif()
  if(line MATCHES "^plug:")
    set(max "")
  endif()
  string(APPEND out "${line}\n")
endforeach()
string(APPEND out "\nplug:Program\n\ta rdf:Property @SEMI@\n\trdfs:label \"Program\" @SEMI@\n"
                  "\trdfs:comment \"The factory program a preset of this plug-in loads, by number.\" .\n")
string(REPLACE "@SEMI@" ";" out "${out}")
string(REPLACE "@OPEN@" "[" out "${out}")
string(REPLACE "@CLOSE@" "]" out "${out}")
string(REGEX REPLACE "\n+$" "\n" out "${out}")
file(WRITE "${TTL}.polished" "${out}")
file(RENAME "${TTL}.polished" "${TTL}")
