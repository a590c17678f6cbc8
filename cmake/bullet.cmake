# Bullet 3.24 from its pinned release, for builds that cannot link Debian's library (the same
# release, single precision). Only the three libraries the engine uses are built, from the
# sources in their folders; Bullet's top-level build wants examples, extras and data that
# are not needed here.
pogosaw_fetch(bullet3
  GIT https://github.com/bulletphysics/bullet3.git
  TAG 3.24 COMMIT 7dee3436e747958e7088dfdcea0e4ae031ce619e
  VERSION_FILE src/LinearMath/btScalar.h
  VERSION_REGEX "define BT_BULLET_VERSION 324[^0-9]*$")

set(bullet_src ${bullet3_SOURCE_DIR}/src)
# Parts the engine never reaches (multibodies, their solvers, vehicles, the kinematic
# character, GIMPACT): their headers stay, their code is not built.
set(bullet_unused BulletDynamics/Featherstone BulletDynamics/MLCPSolvers BulletDynamics/Vehicle
  BulletDynamics/Character BulletCollision/Gimpact)
foreach(lib LinearMath BulletCollision BulletDynamics)
  file(GLOB_RECURSE srcs ${bullet_src}/${lib}/*.cpp)
  foreach(part ${bullet_unused})
    list(FILTER srcs EXCLUDE REGEX "^${bullet_src}/${part}/")
  endforeach()
  add_library(bullet_${lib} STATIC ${srcs})
  target_include_directories(bullet_${lib} SYSTEM PUBLIC ${bullet_src})
  # Upstream code, built as upstream builds it: our warnings are not its concern. But never
  # with fused multiply-adds, as the game's own code: they would change its last bits.
  target_compile_options(bullet_${lib} PRIVATE -w -ffp-contract=off)
endforeach()
target_link_libraries(bullet_BulletCollision PUBLIC bullet_LinearMath)
target_link_libraries(bullet_BulletDynamics PUBLIC bullet_BulletCollision)

add_library(Bullet::Bullet INTERFACE IMPORTED GLOBAL)
set_target_properties(Bullet::Bullet PROPERTIES INTERFACE_LINK_LIBRARIES bullet_BulletDynamics)
