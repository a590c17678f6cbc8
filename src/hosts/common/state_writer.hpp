#pragma once
// JSON snapshots of a run: frame, clock and every scene object, plus the game's sections.
#include <nlohmann/json.hpp>

#include <string>

class Engine;

namespace StateWriter {
nlohmann::ordered_json Snapshot(Engine& engine);
/// The snapshot as a state file holds it: indented JSON and a final newline.
std::string Text(Engine& engine);
/// Writes the snapshot atomically; returns false (and sets `error`) when it cannot.
bool Write(Engine& engine, const std::string& path, std::string& error);
/// A float as the shortest decimal that reads back to it, so 0.05f prints as 0.05.
double Num(float f);
}  // namespace StateWriter
