// The playground screen at phone sizes: the field (platforms and the tallest fighters on them) in a
// space of its own that no UI part covers, nothing off the screen or under the test ad banner, every
// button pressable, the offline strip hiding no counter; and a press that lands on the UI over a
// fighter picks nothing up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "PlaygroundFixture.h"
#include "render/MeshRenderer.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

constexpr float kBannerHeight = 50.f;  // px: the test ad banner's strip at the bottom

bool IsUnder(const eng::SceneObject& obj, const char* name) {
  for (const eng::SceneObject* o = &obj; o; o = o->Parent())
    if (o->name == name) return true;
  return false;
}

bool Overlap(const eng::Rect2& a, const eng::Rect2& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const eng::Rect2& r) {
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << " .. " << r.x + r.w << ", " << r.y + r.h << "]";
  return out.str();
}

struct ScreenSize {
  int width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

class PlaygroundLayout : public test::PlaygroundFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    world->GetScreen() = {GetParam().width, GetParam().height};
    PlaygroundFixture::SetUp();
    Step(1);
  }

  // Shows what the playground can show at once: the offline strip, the inactivity notice and the
  // boost timers (set after the last frame: the auto merge hides idle timers on each frame).
  void ShowEverything() {
    for (const char* name : {"NoInternetPanel", "AdSoon"}) world->FindAnyState(name)->SetActive(true);
    for (const char* boost : {"AutoMergeBoost", "SpeedBoost"}) world->Find(boost)->Child(2)->SetActive(true);
  }

  // The pixels the field covers: every platform, and on each the tallest fighter of the table.
  eng::Rect2 FieldRect() {
    SetField(std::vector<int>(16, Collection().AllyLevelCount()));
    Step(1);
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    auto add = [&](const glm::mat4& m) {
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f};
        const eng::ScreenPoint p = MainCamera().WorldToScreenPoint(glm::vec3(m * glm::vec4(local, 1.f)));
        EXPECT_TRUE(p.InFront());
        lo = glm::min(lo, p.px);
        hi = glm::max(hi, p.px);
      }
    };
    for (auto* obj : world->FindAllWithTag("Platform"))
      for (auto* mesh : obj->GetAll<eng::MeshRenderer>()) add(mesh->Matrix());
    for (auto* obj : world->FindAllWithTag("Monster")) {
      std::vector<eng::SceneObject*> todo{obj};
      while (!todo.empty()) {
        eng::SceneObject* o = todo.back();
        todo.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        for (auto* mesh : o->GetAll<eng::MeshRenderer>()) add(mesh->Matrix());
        for (auto* c : o->Children()) todo.push_back(c);
      }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  // Every graphic drawn on the playground screen and the canvases over it, but for full-screen layers
  // and the test ad network's own overlay.
  std::vector<eng::UiGraphic*> Drawn() {
    std::vector<eng::UiGraphic*> out;
    const eng::Rect2 screen{0.f, 0.f, static_cast<float>(GetParam().width),
                            static_cast<float>(GetParam().height)};
    for (eng::Canvas* canvas : eng::Canvas::InDrawOrder(*world)) {
      if (canvas->Object().name == "TestAdOverlay") continue;
      for (eng::UiGraphic* g : canvas->Elements()) {
        if (IsUnder(g->Object(), "FirstPlayHint")) continue;  // a hand meant to point over the field
        const eng::Rect2 r = g->ScreenRect();
        if (r.w >= screen.w && r.h >= screen.h) continue;
        out.push_back(g);
      }
    }
    return out;
  }

  eng::Rect2 RectOf(const std::string& name) { return eng::UiScreenRect(*world->Find(name)); }
};

TEST_P(PlaygroundLayout, FieldHasItsOwnSpaceOnTheScreen) {
  const eng::Rect2 field = FieldRect();
  ShowEverything();
  const auto w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  EXPECT_GE(field.x, 0.f) << Describe(field);
  EXPECT_LE(field.x + field.w, w) << Describe(field);
  EXPECT_GE(field.y, 0.f) << Describe(field);
  EXPECT_LE(field.y + field.h, h) << Describe(field);
  EXPECT_GT(field.w, 0.75f * w) << "the field is small: " << Describe(field);
  for (eng::UiGraphic* g : Drawn())
    EXPECT_FALSE(Overlap(g->ScreenRect(), field))
        << g->Object().name << " " << Describe(g->ScreenRect()) << " is over the field " << Describe(field);
}

TEST_P(PlaygroundLayout, NothingIsCutOffOrUnderTheBanner) {
  ShowEverything();
  const auto w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  for (eng::UiGraphic* g : Drawn()) {
    const eng::Rect2 r = g->ScreenRect();
    EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.x + r.w <= w && r.y + r.h <= h - kBannerHeight)
        << g->Object().name << " " << Describe(r);
  }
}

TEST_P(PlaygroundLayout, EveryButtonIsPressableAndNoneOverlapsAnother) {
  ShowEverything();
  const std::vector<std::string> names = {
      "HomeButton",     "SettingsButton", "RetryButton",    "WheelButton", "CollectionButton",
      "MiniGameButton", "FreeCoins",      "AutoMergeBoost", "SpeedBoost",  "BattleButton",
      "SpeedUpgrade",   "MonsterUpgrade", "IncomeUpgrade"};
  for (const std::string& name : names) {
    const eng::ClickPoint at = eng::ClickByName(*world, name);
    EXPECT_TRUE(at) << at.error;
  }
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      EXPECT_FALSE(Overlap(RectOf(names[i]), RectOf(names[j]))) << names[i] << " and " << names[j];
}

TEST_P(PlaygroundLayout, OfflineStripHidesNoCounterOrButton) {
  ShowEverything();
  const eng::Rect2 strip = RectOf("NoInternetPanel");
  for (const char* name : {"Gold", "LevelBar", "LevelBadge", "HomeButton", "SettingsButton", "WheelButton",
                           "CollectionButton", "MiniGameButton", "FreeCoins"})
    EXPECT_FALSE(Overlap(strip, RectOf(name))) << name;
  EXPECT_GE(eng::UiScreenRect(*world->Find("NoInternetText")).h, 24.f);  // still plainly readable
}

INSTANTIATE_TEST_SUITE_P(Phones, PlaygroundLayout,
                         // Phones, and the game's picture in a window from 360x640 up to 1920x1080
                         // (1280x1005 maximised shows 565x1005, 1920x1080 shows 608x1080).
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 2340},
                                           ScreenSize{720, 1600}, ScreenSize{360, 640}, ScreenSize{565, 1005},
                                           ScreenSize{608, 1080}),
                         [](const auto& testCase) {
                           return std::to_string(testCase.param.width) + "x" +
                                  std::to_string(testCase.param.height);
                         });

// The screens opened over the playground: each one on the screen and off the banner, its buttons
// pressable and apart.
struct ScreenCase {
  const char* name;
  std::vector<const char*> open;     // buttons clicked, in order, to get there
  std::vector<const char*> shown;    // objects shown by hand (states a test cannot reach quickly)
  std::vector<const char*> buttons;  // the screen's buttons
};

const ScreenCase kScreens[] = {
    {"Settings",
     {"SettingsButton"},
     {},
     {"SoundToggle", "MusicToggle", "SettingsHome", "SettingsQuit", "SettingsClose"}},
    {"Wheel", {"WheelButton"}, {}, {"SpinButton", "SpinVideoButton", "WheelCloseButton", "RetryButton"}},
    {"Collection",
     {"CollectionButton"},
     {},
     {"Card0", "Card2", "Card9", "Card11", "CollectionPrevButton", "CollectionNextButton",
      "CollectionCloseButton"}},
    {"Battle", {"BattleButton"}, {}, {"AttackButton", "CancelButton", "RetryButton"}},
    {"Win", {"BattleButton"}, {"WinPanel"}, {"WinCollect", "WinCollectX3"}},
    {"Lose", {"BattleButton"}, {"LosePanel", "LoseRewardPanel"}, {"LoseRewardButton", "LoseCollect"}},
    {"LevelUp", {}, {"LevelUpScreen"}, {"LevelUpCollectX3", "LevelUpCollect"}},
    {"Offline", {}, {"OfflineScreen"}, {"OfflineCollectX3", "OfflineCollect"}},
    {"NewFighter", {}, {"Screen"}, {}},
};

class PlaygroundScreens : public PlaygroundLayout {};

TEST_P(PlaygroundScreens, EachScreenFitsAndItsButtonsArePressable) {
  const auto w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    world->LoadScene(1);  // a fresh playground for each screen
    Step(3);
    world->FindAnyState("NoInternetPanel")->SetActive(true);
    for (const char* name : c.open) {
      const eng::ClickPoint at = eng::ClickByName(*world, name);
      ASSERT_TRUE(at) << at.error;
      world->GetInput().FeedPress(*at.centre);
      Step(1);
      world->GetInput().FeedRelease();
      Step(2);
    }
    for (const char* name : c.shown) world->FindAnyState(name)->SetActive(true);
    for (eng::UiGraphic* g : Drawn()) {
      const eng::Rect2 r = g->ScreenRect();
      if (r.w >= w) continue;  // a backdrop or a band across the screen
      EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.x + r.w <= w && r.y + r.h <= h - kBannerHeight)
          << g->Object().name << " " << Describe(r);
    }
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      // Nothing else takes a press at its centre (a locked card is there, just not interactable).
      eng::SceneObject* obj = world->Find(c.buttons[i]);
      ASSERT_NE(obj, nullptr) << c.buttons[i];
      const eng::UiGraphic* hit = eng::RaycastUi(*world, eng::UiScreenRect(*obj).Centre());
      EXPECT_EQ(eng::ButtonOf(hit), obj->Get<eng::UiButton>())
          << c.buttons[i] << " is covered by " << (hit ? hit->Object().name : "nothing");
      for (size_t j = i + 1; j < c.buttons.size(); ++j)
        EXPECT_FALSE(Overlap(RectOf(c.buttons[i]), RectOf(c.buttons[j])))
            << c.buttons[i] << " and " << c.buttons[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, PlaygroundScreens,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 2340}, ScreenSize{360, 640},
                                           ScreenSize{565, 1005}),
                         [](const auto& testCase) {
                           return std::to_string(testCase.param.width) + "x" +
                                  std::to_string(testCase.param.height);
                         });

using PlaygroundMonster = test::PlaygroundFixture;

// A panel laid over the fighter on slot 4, on a canvas of its own over the playground.
eng::UiImage& PanelOver(eng::World& world, glm::vec2 px) {
  auto& canvasObj = world.Create("TestCanvas");
  canvasObj.Add<eng::Canvas>().sortOrder = 100;
  canvasObj.Get<eng::Canvas>()->referenceResolution = {static_cast<float>(world.GetScreen().width),
                                                       static_cast<float>(world.GetScreen().height)};
  auto& panel = world.Create("TestPanel", &canvasObj);
  auto& rect = panel.Add<eng::UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.f, 0.f};
  rect.anchoredPosition = {px.x - 40.f, static_cast<float>(world.GetScreen().height) - px.y - 40.f};
  rect.sizeDelta = {80.f, 80.f};
  return panel.Add<eng::UiImage>();
}

TEST_F(PlaygroundMonster, PressOnTheUiOverAFighterPicksNothingUp) {
  const glm::vec2 start = GripOf(4);
  eng::UiImage& panel = PanelOver(*world, start);
  auto& button = panel.Object().Add<eng::UiButton>();
  int clicks = 0;
  button.onClick.AddListener([&clicks] { ++clicks; });
  Step(1);
  ASSERT_EQ(eng::RaycastUi(*world, start), &panel);

  DragTo(4, SlotPoint(0));
  EXPECT_EQ(clicks, 0);  // released elsewhere: no click either
  Step(20);
  EXPECT_EQ(LevelOn(4), 1);
  EXPECT_EQ(LevelOn(0), 0);
  EXPECT_EQ(FighterOn(4)->Object().Position(), Platform(4)->Object().Position());

  // Held over the fighter and released there: the button clicks, the fighter stays put.
  world->GetInput().FeedMove(start);
  world->GetInput().FeedPress(start);
  Step(1);
  EXPECT_FALSE(FighterOn(4)->draggable);
  EXPECT_FALSE(FighterOn(4)->beingDragged);
  world->GetInput().FeedRelease();
  Step(1);
  EXPECT_EQ(clicks, 1);

  // A graphic with no button takes the press as well; once it is gone the fighter drags again.
  panel.Object().Get<eng::UiButton>()->SetEnabled(false);
  DragTo(4, SlotPoint(0));
  EXPECT_EQ(LevelOn(0), 0);
  panel.Object().SetActive(false);
  DragTo(4, SlotPoint(0));
  EXPECT_EQ(LevelOn(0), 1);
  EXPECT_EQ(LevelOn(4), 0);
}

}  // namespace
