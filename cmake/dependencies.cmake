# Where every library behind the engine layer comes from. The targets are the same in every
# build (fmt::fmt, glm::glm, nlohmann_json::nlohmann_json, CGAL::CGAL, Bullet::Bullet,
# Clipper2::Clipper2, Stb::Stb); only their source differs:
#   native       Debian's packages, found the usual way;
#   WebAssembly  Debian's headers for the header-only libraries (never its native .so files),
#                Bullet from its pinned release, stb's implementations compiled from its
#                headers; Clipper2 from its pinned release in both.

include(cmake/fetch.cmake)
include(cmake/clipper2.cmake)

if(NOT EMSCRIPTEN)
  find_package(fmt REQUIRED)
  find_package(glm REQUIRED)
  find_package(nlohmann_json REQUIRED)
  # CGAL (and its -frounding-math) stays private to csg: users of the boolean never see it.
  set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE CACHE BOOL "Debug builds of the boolean are expected")
  # A native build whose exact numbers work as in the WebAssembly build (below): to show that
  # the arithmetic library and the rounding mode leave the game as it is.
  option(POGOSAW_WEB_ARITHMETIC "Native build with the WebAssembly build's exact arithmetic (no GMP, round-to-nearest)" OFF)
  if(POGOSAW_WEB_ARITHMETIC)
    set(CGAL_DISABLE_GMP TRUE)
  endif()
  find_package(CGAL REQUIRED QUIET)
  if(POGOSAW_WEB_ARITHMETIC)
    set_property(TARGET CGAL APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CGAL_ALWAYS_ROUND_TO_NEAREST)
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
  add_library(Bullet::Bullet ALIAS PkgConfig::BULLET)
  # Debian's libstb holds the implementations of the stb headers.
  find_library(STB_LIBRARY stb REQUIRED)
  add_library(Stb::Stb INTERFACE IMPORTED GLOBAL)
  set_target_properties(Stb::Stb PROPERTIES INTERFACE_LINK_LIBRARIES ${STB_LIBRARY})
  return()
endif()

# Header-only libraries from Debian's /usr/include, seen through a folder that links only
# them, so that the system's own C and C++ headers never shadow Emscripten's.
set(host_headers ${PROJECT_BINARY_DIR}/host_headers)
foreach(lib CGAL boost fmt glm nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/web setup (Debian's header packages)")
  endif()
  if(NOT EXISTS ${host_headers}/${lib})
    file(MAKE_DIRECTORY ${host_headers})
    file(CREATE_LINK /usr/include/${lib} ${host_headers}/${lib} SYMBOLIC)
  endif()
endforeach()

function(pogosaw_header_library target)
  cmake_parse_arguments(H "" "" "DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${host_headers}
    INTERFACE_INCLUDE_DIRECTORIES ${host_headers}
    INTERFACE_COMPILE_DEFINITIONS "${H_DEFINES}")
endfunction()

pogosaw_header_library(fmt::fmt DEFINES FMT_HEADER_ONLY=1)
pogosaw_header_library(glm::glm)
pogosaw_header_library(nlohmann_json::nlohmann_json)
pogosaw_header_library(stb::stb)
# Debian's libstb is native code: the implementations the game uses are built here instead.
add_library(pogosaw_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/stb_implementation.cpp)
target_link_libraries(pogosaw_stb PUBLIC stb::stb)
target_compile_options(pogosaw_stb PRIVATE -w)
add_library(Stb::Stb ALIAS pogosaw_stb)
# No GMP for WebAssembly: CGAL's exact numbers come from Boost.Multiprecision. WebAssembly
# has no directed rounding, so CGAL's interval filters must not try to switch it.
pogosaw_header_library(CGAL::CGAL DEFINES CGAL_DISABLE_GMP CGAL_ALWAYS_ROUND_TO_NEAREST CGAL_HEADER_ONLY)

include(cmake/bullet.cmake)
