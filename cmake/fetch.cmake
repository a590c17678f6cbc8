# Sources fetched from upstream releases, pinned and checked before anything of them builds.

include(FetchContent)

# pogosaw_fetch(<name> GIT <url> TAG <tag> COMMIT <sha> VERSION_FILE <path> VERSION_REGEX <regex>)
# Fetches release <tag> of <url> shallowly and stops unless it is commit <sha>. When
# FETCHCONTENT_SOURCE_DIR_<NAME> names a local copy (the scripts set it to the offline mirror
# when it exists), that copy is used instead. Either way <path> (relative to the sources) must
# match <regex>, so a wrong release or a wrong copy fails here. Sets <name>_SOURCE_DIR.
function(pogosaw_fetch name)
  cmake_parse_arguments(F "" "GIT;TAG;COMMIT;VERSION_FILE;VERSION_REGEX" "" ${ARGN})
  string(TOUPPER ${name} upper)
  if(NOT FETCHCONTENT_SOURCE_DIR_${upper})
    message(STATUS "${name}: fetching ${F_GIT} at ${F_TAG} (offline, pass "
                   "-DFETCHCONTENT_SOURCE_DIR_${upper}=<copy>, as scripts/configure does)")
  endif()
  FetchContent_Declare(${name} GIT_REPOSITORY ${F_GIT} GIT_TAG ${F_TAG} GIT_SHALLOW TRUE)
  FetchContent_GetProperties(${name})
  if(NOT ${name}_POPULATED)
    FetchContent_Populate(${name})
  endif()
  set(src ${${name}_SOURCE_DIR})

  if(NOT FETCHCONTENT_SOURCE_DIR_${upper})
    find_package(Git REQUIRED)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${src} rev-parse HEAD
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT head STREQUAL F_COMMIT)
      message(FATAL_ERROR "${name}: ${F_TAG} of ${F_GIT} is commit '${head}', expected ${F_COMMIT}")
    endif()
  endif()

  if(NOT EXISTS ${src}/${F_VERSION_FILE})
    message(FATAL_ERROR "${name}: ${src} has no ${F_VERSION_FILE}; not a copy of ${F_TAG}")
  endif()
  file(STRINGS ${src}/${F_VERSION_FILE} found REGEX "${F_VERSION_REGEX}")
  if(NOT found)
    message(FATAL_ERROR "${name}: ${src}/${F_VERSION_FILE} does not match '${F_VERSION_REGEX}'; "
                        "not release ${F_TAG}")
  endif()
  set(${name}_SOURCE_DIR ${src} PARENT_SCOPE)
endfunction()
