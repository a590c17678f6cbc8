// The cut fuzzer exercises the planar split. The general path (corefinement, by far the
// dearest file to compile) is left out; reaching it is a failure.
#include "platform/csg/corefine_boolean.hpp"

#include <cstdio>
#include <cstdlib>

CsgResult CorefineBoolean::Subtract(const PlacedMesh&, const PlacedMesh&, const std::string&) {
  std::fprintf(stderr, "fuzz_cut: the general boolean path was reached\n");
  std::abort();
}
