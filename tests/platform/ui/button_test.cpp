/*
 * Checks that a button click runs its actions in order, even if one changes the list, and that a
 * panel's visibility follows its object's active state.
 */
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/panel.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(Button, ClickRunsEveryActionInOrder) {
  Button b;
  std::string trace;
  b.onClick.push_back([&] { trace += "a"; });
  b.onClick.push_back(nullptr);  // an unbound slot is skipped
  b.onClick.push_back([&] { trace += "b"; });
  b.Click();
  EXPECT_EQ(trace, "ab");
}

TEST(Button, AnActionThatClearsTheListStillLetsTheRestRun) {
  Button b;
  int runs = 0;
  b.onClick.push_back([&] {
    // After the clear, the second action is no longer in the list. It still has to run in this
    // click, so both actions count.
    ++runs;
    b.onClick.clear();
  });
  b.onClick.push_back([&] { ++runs; });
  b.Click();
  EXPECT_EQ(runs, 2);
}

TEST(Panel, ShowAndHideActivateItsObject) {
  Scene scene;
  GameObject& go = scene.CreateObject("PanelWin");
  auto& p = go.AddComponent<Panel>();
  p.Hide();
  EXPECT_FALSE(go.activeSelf());
  EXPECT_FALSE(p.visible());
  p.Show();
  EXPECT_TRUE(p.visible());
}
}  // namespace
