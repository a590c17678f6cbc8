# Where every library behind the engine layer comes from: Debian's packages, except Clipper2
# from its pinned release. The modules name only these targets: fmt::fmt, glm::glm,
# nlohmann_json::nlohmann_json, CGAL::CGAL, Bullet::Bullet, Clipper2::Clipper2.

include(cmake/fetch.cmake)
include(cmake/clipper2.cmake)

find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE CACHE BOOL "Debug builds of the boolean are expected")
find_package(CGAL REQUIRED QUIET)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
add_library(Bullet::Bullet ALIAS PkgConfig::BULLET)
