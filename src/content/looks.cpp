/*
 * Fills the palette that both scenes draw their materials from. A local table holds one row per
 * look, and each row yields a sky material, a water material and a splash colour, so the three
 * lists stay in step. The rivals' colours and the single materials follow, and the result is
 * returned by value with its materials held by shared pointers.
 */
#include "content/looks.hpp"

namespace Content {
namespace {
std::shared_ptr<Material> Sky(const char* name, Color zenith, Color horizon) {
  auto m = Material::Make(name, zenith, Material::Shading::Sky);
  m->emission = horizon;
  return m;
}
}  // namespace

Looks MakeLooks() {
  Looks l;
  // The rows below are filled by position, so the order of these fields must match the order of
  // the colours in each row.
  struct Look {
    const char* name;
    Color zenith, horizon, water, splash;
  } looks[6] = {
      {"Day", {0.33f, 0.62f, 0.95f, 1}, {0.86f, 0.94f, 1.0f, 1}, {0.16f, 0.56f, 0.82f, 1}, {0.85f, 0.95f, 1, 1}},
      {"Sunset", {0.93f, 0.48f, 0.42f, 1}, {1.0f, 0.86f, 0.58f, 1}, {0.24f, 0.38f, 0.66f, 1}, {1, 0.9f, 0.8f, 1}},
      {"Lagoon", {0.36f, 0.80f, 0.78f, 1}, {0.90f, 1.0f, 0.93f, 1}, {0.10f, 0.60f, 0.58f, 1}, {0.85f, 1, 0.95f, 1}},
      {"Dusk", {0.27f, 0.22f, 0.52f, 1}, {0.88f, 0.56f, 0.64f, 1}, {0.20f, 0.20f, 0.46f, 1}, {0.9f, 0.85f, 1, 1}},
      {"Candy", {0.94f, 0.58f, 0.80f, 1}, {1.0f, 0.92f, 0.96f, 1}, {0.58f, 0.40f, 0.80f, 1}, {1, 0.9f, 1, 1}},
      {"Night", {0.04f, 0.07f, 0.20f, 1}, {0.22f, 0.30f, 0.52f, 1}, {0.05f, 0.16f, 0.32f, 1}, {0.7f, 0.85f, 1, 1}},
  };
  // One pass pushes to all three lists, so an index means the same look in each: index 2 gives the
  // Lagoon sky, its water and its splash.
  for (const Look& k : looks) {
    l.sky.push_back(Sky(k.name, k.zenith, k.horizon));
    l.water.push_back(Material::Make(std::string(k.name) + " water", k.water, Material::Shading::Water));
    l.splash.push_back(k.splash);
  }
  const Color rivals[] = {{0.93f, 0.26f, 0.24f, 1}, {1.0f, 0.60f, 0.15f, 1}, {0.30f, 0.78f, 0.35f, 1},
                          {0.60f, 0.36f, 0.86f, 1}, {1.0f, 0.45f, 0.70f, 1}, {0.12f, 0.72f, 0.72f, 1},
                          {0.98f, 0.84f, 0.20f, 1}, {0.58f, 0.40f, 0.28f, 1}};
  // Numbers the materials from zero, Rival 0 to Rival 7.
  int i = 0;
  for (Color c : rivals) l.rivals.push_back(Material::Make("Rival " + std::to_string(i++), c));
  l.player = Material::Make("Player", {0.20f, 0.45f, 0.95f, 1});
  l.floor = Material::Make("Floor", {0.97f, 0.94f, 0.86f, 1});
  l.white = Material::Make("White", {1, 1, 1, 1});
  l.black = Material::Make("Black", {0.06f, 0.06f, 0.08f, 1}, Material::Shading::Unlit);
  l.saw = Material::Make("Saw", {0.78f, 0.80f, 0.84f, 1});
  l.pogo = Material::Make("Pogo", {0.95f, 0.30f, 0.30f, 1});
  l.rock = Material::Make("Rock", {0.55f, 0.58f, 0.62f, 1});
  l.eye = Material::Make("Eye", {1, 1, 1, 1}, Material::Shading::Unlit);
  return l;
}
}  // namespace Content
