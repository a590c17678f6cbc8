# Clipper2, the polygon clipping behind the splinters, from its pinned release in every build:
# Debian ships only the older Clipper, and only as a native library.
pogosaw_fetch(clipper2
  GIT https://github.com/AngusJohnson/Clipper2.git
  TAG Clipper2_2.0.1 COMMIT 21ebba05db8894f0c7217ad35ea518080f324946
  VERSION_FILE CPP/Clipper2Lib/include/clipper2/clipper.version.h
  VERSION_REGEX "CLIPPER2_VERSION = \"2\\.0\\.1\"")

set(clipper2_lib ${clipper2_SOURCE_DIR}/CPP/Clipper2Lib)
add_library(clipper2 STATIC
  ${clipper2_lib}/src/clipper.engine.cpp
  ${clipper2_lib}/src/clipper.offset.cpp
  ${clipper2_lib}/src/clipper.rectclip.cpp
  ${clipper2_lib}/src/clipper.triangulation.cpp)
target_include_directories(clipper2 SYSTEM PUBLIC ${clipper2_lib}/include)
target_compile_features(clipper2 PUBLIC cxx_std_17)
# No fused multiply-adds, as in the game's own code (its floating-point offsets and areas).
target_compile_options(clipper2 PRIVATE -ffp-contract=off)
add_library(Clipper2::Clipper2 ALIAS clipper2)
