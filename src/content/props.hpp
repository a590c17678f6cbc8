#pragma once
// The four power-ups, each a spinning coin whose colour and emblem say what it gives:
// an orange coin with a lightning bolt (speed), a red one with a pogo stick (a pogo jump),
// a blue one with an eye (a wider view) and a violet one with a spider web (a web).
#include <vector>

class GameObject;
class Scene;

namespace Content {
/// The templates in the order of Prop::Type.
std::vector<GameObject*> MakePropTemplates(Scene& s);
}  // namespace Content
