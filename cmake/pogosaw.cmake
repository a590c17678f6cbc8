# Shared compile settings and the helpers every module uses.

add_library(pogosaw_options INTERFACE)
target_compile_options(pogosaw_options INTERFACE -Wall -Wextra -Wpedantic)
# A fused multiply-add rounds once where a multiply and an add round twice: a build for a
# machine that has one would play a different match from the same seed.
target_compile_options(pogosaw_options INTERFACE -ffp-contract=off)
if(POGOSAW_WERROR)
  target_compile_options(pogosaw_options INTERFACE -Werror)
endif()
# Include views: a folder's headers can be included only by targets that link its library.
# Each view is a build directory holding a single link to one source folder, so
# `#include "lines/cut_line.hpp"` compiles only where pogosaw_lines is linked, and a folder
# that includes one above it fails to build.
function(pogosaw_include_view target folder scope)
  string(REPLACE "/" "_" view_name ${folder})
  set(view ${PROJECT_BINARY_DIR}/include_views/${view_name})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  if(NOT EXISTS ${view}/${folder})
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${view})
endfunction()

pogosaw_include_view(pogosaw_options platform INTERFACE)
target_compile_definitions(pogosaw_options INTERFACE
  GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)

if(POGOSAW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The sanitizers' checks confuse GCC's flow analysis (false alarms inside CGAL).
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# pogosaw_module(<name> [DEPS <modules...>] [LIBS <targets...>] [PRIVATE_LIBS <targets...>])
# Builds src/platform/<name>/*.cpp into the static library pogosaw_<name>. PRIVATE_LIBS stay
# inside the module: their headers and types never reach its users.
function(pogosaw_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(pogosaw_${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(pogosaw_${name} INTERFACE)  # header-only so far
    set(scope INTERFACE)
  endif()
  target_link_libraries(pogosaw_${name} ${scope} pogosaw_options)
  foreach(d ${M_DEPS})
    target_link_libraries(pogosaw_${name} ${scope} pogosaw_${d})
  endforeach()
  if(M_LIBS)
    target_link_libraries(pogosaw_${name} ${scope} ${M_LIBS})
  endif()
  if(M_PRIVATE_LIBS)
    target_link_libraries(pogosaw_${name} PRIVATE ${M_PRIVATE_LIBS})
  endif()
endfunction()

# pogosaw_folder(<folder> [BELOW <folders...>] [LIBS <targets...>] [EXCLUDE <files...>])
# Builds the game folder src/<folder>/*.cpp (but the EXCLUDE files) into pogosaw_<folder>.
# It links, and so may include, only the folders named BELOW it (and theirs) and the engine
# layer.
function(pogosaw_folder folder)
  cmake_parse_arguments(F "" "" "BELOW;LIBS;EXCLUDE" ${ARGN})
  string(REPLACE "/" "_" target pogosaw_${folder})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(x ${F_EXCLUDE})
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/src/${folder}/${x})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)  # headers only
    set(scope INTERFACE)
  endif()
  target_link_libraries(${target} ${scope} pogosaw_options ${F_LIBS})
  foreach(d ${F_BELOW})
    string(REPLACE "/" "_" dep pogosaw_${d})
    target_link_libraries(${target} ${scope} ${dep})
  endforeach()
  pogosaw_include_view(${target} ${folder} ${scope})
endfunction()

# pogosaw_test(<name> LIBS <targets...> [SOURCES <files...>] [NOT_IN_WASM <patterns...>])
# builds every *.cpp beside the calling CMakeLists.txt (or SOURCES) into one GoogleTest binary
# and registers its cases with CTest. NOT_IN_WASM names GoogleTest patterns a WebAssembly
# build leaves out; the caller says why beside them.
function(pogosaw_test name)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES;NOT_IN_WASM" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pogosaw_options pogosaw_testsupport ${T_LIBS} GTest::gmock GTest::gtest_main)
  set(filter)
  if(EMSCRIPTEN)
    # Listed and run through the cross-compiling emulator, Node. The code is compiled
    # optimised, but linked at -O1: the whole-program passes of an -O3 link take over half a
    # minute a suite and make its run only about a tenth faster.
    pogosaw_node_program(${name})
    target_link_options(${name} PRIVATE -O1)
    if(T_NOT_IN_WASM)
      list(JOIN T_NOT_IN_WASM ":" excluded)
      set(filter TEST_FILTER "-${excluded}")
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${filter})
endfunction()
