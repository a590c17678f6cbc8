# Fails when a C++ source includes a path that climbs with "..": the include views let a
# folder include only what it links, but "lines/../characters/..." walks out of a view and
# round the one-way rule.
#   cmake -DROOTS="dir;dir" -P no_climbing_includes.cmake
set(bad)
foreach(root ${ROOTS})
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${root}/*.cpp ${root}/*.hpp ${root}/*.h ${root}/*.c)
  foreach(f ${files})
    if(f MATCHES "/node_modules/")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\.[/\\\\]")
    foreach(l ${lines})
      string(STRIP "${l}" l)
      list(APPEND bad "${f}: ${l}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes that climb with '..' (name the folder from src/ instead):\n  ${text}")
endif()
