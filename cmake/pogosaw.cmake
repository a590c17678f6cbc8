# Shared compile settings and the helpers every module uses.

add_library(pogosaw_options INTERFACE)
target_compile_options(pogosaw_options INTERFACE -Wall -Wextra -Wpedantic)
if(POGOSAW_WERROR)
  target_compile_options(pogosaw_options INTERFACE -Werror)
endif()
target_include_directories(pogosaw_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(pogosaw_options INTERFACE
  GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)

if(POGOSAW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# pogosaw_module(<name> [DEPS <modules...>] [LIBS <targets...>])
# Builds src/platform/<name>/*.cpp into the static library pogosaw_<name>.
function(pogosaw_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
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
endfunction()

# pogosaw_test(<name> LIBS <targets...>) builds every *.cpp beside the calling
# CMakeLists.txt into one GoogleTest binary and registers its cases with CTest.
function(pogosaw_test name)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pogosaw_options pogosaw_testsupport ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "POGOSAW_SOURCE_DIR=${PROJECT_SOURCE_DIR};POGOSAW_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
