#include "content/hud.hpp"

#include "match/buttons.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_shake.hpp"

#include <string>

namespace Content {
namespace {
// Each element is attached to its parent first and then given its rectangle; the other helpers and
// MakeHud rely on it so that placing works the same way for all of them. The joystick is the
// exception, as it stretches instead.
GameObject& Element(Scene& s, const char* name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  GameObject& go = s.CreateObject(name);
  go.transform().SetParent(&parent, false);
  auto& r = go.AddComponent<UiRect>();
  r.SetAnchor(anchor);
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return go;
}

Text& Label(GameObject& go, const std::string& text, float fontSize, bool bold = true) {
  auto& t = go.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.bold = bold;
  t.outlineColor = {0, 0, 0, 0.45f};
  return t;
}

GameObject& MakeButton(Scene& s, const char* name, Transform& parent, Vec2 offset, const char* caption,
                       Image::Icon icon, Color color, std::function<void()> onClick) {
  GameObject& go = Element(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, {300, 84});
  auto& img = go.AddComponent<Image>();
  img.color = color;
  // Half the button's height of 84, which makes both ends fully round.
  img.cornerRadius = 42;
  go.AddComponent<Button>().onClick.push_back(std::move(onClick));
  GameObject& ic = Element(s, "Icon", go.transform(), {0, 0.5f}, {0, 0.5f}, {24, 0}, {48, 48});
  ic.AddComponent<Image>().icon = icon;
  // The caption is centred 24 units to the right of the button's middle, to leave room for the
  // icon at the left end.
  GameObject& cap = Element(s, "Caption", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {24, 0}, {220, 84});
  Label(cap, caption, 34);
  return go;
}

// The level title's band at the top: panels are centred in what lies below it, so that on
// a landscape screen (540 reference pixels tall) they leave the title and counters uncovered.
constexpr float kTopBand = 84;

GameObject& MakePanel(Scene& s, const char* name, Transform& canvas, const char* title, const char* subtitle) {
  GameObject& go = Element(s, name, canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kTopBand / 2}, {440, 420});
  go.AddComponent<Panel>().color = {0.08f, 0.1f, 0.18f, 0.82f};
  Label(Element(s, "Title", go.transform(), {0.5f, 0}, {0.5f, 0}, {0, 40}, {400, 70}), title, 52);
  Label(Element(s, "Subtitle", go.transform(), {0.5f, 0}, {0.5f, 0}, {0, 112}, {400, 40}), subtitle, 26, false);
  return go;
}
}  // namespace

Hud MakeHud(Scene& s) {
  Hud hud;
  GameObject& canvasGo = s.CreateObject("Canvas");
  canvasGo.AddComponent<Canvas>();
  auto& buttons = canvasGo.AddComponent<Buttons>();
  Transform& c = canvasGo.transform();

  // The joystick reads the whole screen: a press anywhere but on a button steers.
  GameObject& stick = s.CreateObject("Joystick");
  stick.transform().SetParent(&c, false);
  stick.AddComponent<UiRect>().Stretch();
  stick.AddComponent<Joystick>();

  // White text and icons over every floor and sky, the near-white floor of the first levels
  // too: a wide dark rim keeps them apart from whatever lies behind.
  const Color rim{0.05f, 0.07f, 0.12f, 0.85f};
  auto hudLabel = [&](GameObject& go, const char* text, float size) -> Text& {
    Text& t = Label(go, text, size);
    t.outlineColor = rim;
    t.outlineWidth = 4.5f;
    return t;
  };
  hud.levelText = &hudLabel(Element(s, "LevelText", c, {0.5f, 0}, {0.5f, 0}, {0, 28}, {400, 56}), "Level - 1", 44);

  const Color iconShadow{0, 0, 0, 0.45f};
  auto counter = [&](const char* icon, const char* text, Image::Icon kind, float y) -> Text& {
    auto& image = Element(s, icon, c, {0, 0}, {0, 0}, {22, y}, {44, 44}).AddComponent<Image>();
    image.icon = kind;
    image.shadowColor = iconShadow;
    image.outlineColor = rim;
    Text& t = hudLabel(Element(s, text, c, {0, 0}, {0, 0}, {72, y}, {110, 44}), "x 2", 34);
    t.alignment = Text::Alignment::MiddleLeft;
    // A jump or web asked for with none left shakes and flashes the counter.
    t.gameObject().AddComponent<UiShake>().along = &image.gameObject().AddComponent<UiShake>();
    return t;
  };
  hud.pogoText = &counter("PogoIcon", "PogoText", Image::Icon::Pogo, 28);
  hud.webText = &counter("WebIcon", "WebText", Image::Icon::Web, 82);

  hud.panelWin = &MakePanel(s, "PanelWin", c, "You win!", "Last one standing");
  hud.panelFail = &MakePanel(s, "PanelFail", c, "Splash!", "You fell into the water");
  hud.panelPause = &MakePanel(s, "PanelPause", c, "Paused", "Take a breath");
  Buttons* b = &buttons;
  Ref<GameObject> pause(hud.panelPause);
  MakeButton(s, "NextButton", hud.panelWin->transform(), {0, 80}, "Next level", Image::Icon::Next,
             {0.27f, 0.75f, 0.42f, 1}, [b] { b->Reload(); });
  MakeButton(s, "RetryButton", hud.panelFail->transform(), {0, 80}, "Try again", Image::Icon::Restart,
             {0.95f, 0.55f, 0.2f, 1}, [b] { b->Reload(); });
  MakeButton(s, "ResumeButton", hud.panelPause->transform(), {0, 20}, "Resume", Image::Icon::Play,
             {0.27f, 0.75f, 0.42f, 1}, [b, pause] {
               if (GameObject* p = pause.get()) p->SetActive(false);
               b->Resume();
             });
  MakeButton(s, "RestartButton", hud.panelPause->transform(), {0, 124}, "Restart", Image::Icon::Restart,
             {0.95f, 0.55f, 0.2f, 1}, [b] { b->Reload(); });

  // A thumb's target (at least 48 CSS pixels on any phone) around a smaller glyph, centred
  // where the glyph always was.
  GameObject& pauseButton = Element(s, "PauseButton", c, {1, 0}, {1, 0}, {-10, 12}, {88, 88});
  auto& pimg = pauseButton.AddComponent<Image>();
  pimg.iconScale = 64.0f / 88;
  pimg.color = {1, 1, 1, 0.9f};
  pimg.icon = Image::Icon::Pause;
  pimg.shadowColor = iconShadow;
  pimg.outlineColor = rim;
  pauseButton.AddComponent<Button>().onClick.push_back([b, pause] {
    if (GameObject* p = pause.get()) p->SetActive(true);
    b->Pause();
  });

  for (GameObject* p : {hud.panelWin, hud.panelFail, hud.panelPause}) p->SetActive(false);
  return hud;
}
}  // namespace Content
