#include <gtest/gtest.h>

#include "script/Script.h"
#include "support/WorldFixture.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

// Canvas at the reference size (1080x1920 px, scale 1) so canvas units and pixels differ only in
// the direction of y. Buttons are given by their bottom-left corner in canvas units.
class UiEventsTest : public test::WorldFixture {
 protected:
  eng::UiEvents& events = (world->GetScreen() = {1080, 1920}, eng::InstallUi(*world));
  eng::SceneObject& canvasObj = MakeCanvas("Canvas", 0);
  std::map<std::string, int> clicks;

  eng::SceneObject& MakeCanvas(const char* name, int sortOrder) {
    auto& o = world->Create(name);
    o.Add<eng::Canvas>().sortOrder = sortOrder;
    return o;
  }
  eng::UiButton& Button(const char* name, glm::vec2 at, glm::vec2 size, eng::SceneObject* parent = nullptr) {
    auto& o = world->Create(name, parent ? parent : &canvasObj);
    auto& r = o.Add<eng::UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = at;
    r.sizeDelta = size;
    o.Add<eng::UiImage>();
    auto& b = o.Add<eng::UiButton>();
    b.onClick.AddListener([this, n = std::string(name)] { ++clicks[n]; });
    return b;
  }
  // Canvas units (y up) to pixels (y down) on this 1920-px-tall screen.
  static glm::vec2 Px(float x, float y) { return {x, 1920.f - y}; }
  void Tap(glm::vec2 px) {
    world->GetInput().FeedPress(px);
    world->GetInput().FeedRelease();
    Step(2);
  }
};

TEST_F(UiEventsTest, ClickGoesToTheTopmostButtonOnly) {
  Button("below", {100, 100}, {400, 400});
  Button("above", {300, 300}, {400, 400});  // later in the hierarchy: on top
  Tap(Px(350, 350));                        // where they overlap
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"above", 1}}));
  Tap(Px(150, 150));  // only the lower one there
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"above", 1}, {"below", 1}}));
  Tap(Px(900, 900));  // nothing there
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiEventsTest, HigherSortOrderIsOnTopWhateverTheHierarchy) {
  auto& top = MakeCanvas("Popups", 1);
  auto& late = MakeCanvas("Late", 0);  // later in the hierarchy, lower order
  Button("popup", {0, 0}, {500, 500}, &top);
  Button("late", {0, 0}, {500, 500}, &late);
  Tap(Px(250, 250));
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"popup", 1}}));
  // A hidden canvas takes nothing.
  top.Get<eng::Canvas>()->SetEnabled(false);
  Tap(Px(250, 250));
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"popup", 1}, {"late", 1}}));
}

TEST_F(UiEventsTest, ANonInteractableButtonOnTopBlocksAndDoesNotClick) {
  Button("below", {100, 100}, {400, 400});
  auto& above = Button("above", {300, 300}, {400, 400});
  above.interactable = false;
  Tap(Px(350, 350));
  EXPECT_TRUE(clicks.empty());
  // A plain panel with no button blocks too; one that is not a raycast target does not.
  above.Object().SetActive(false);
  auto& panel = world->Create("panel", &canvasObj);
  panel.Add<eng::UiImage>();  // fills the canvas
  Tap(Px(350, 350));
  EXPECT_TRUE(clicks.empty());
  panel.Get<eng::UiImage>()->raycastTarget = false;
  Tap(Px(350, 350));
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"below", 1}}));
}

TEST_F(UiEventsTest, ReleaseMustBeOverTheButtonThePressBeganOn) {
  auto& a = Button("a", {100, 100}, {200, 200});
  Button("b", {600, 100}, {200, 200});
  auto& in = world->GetInput();
  // Pressed on a, released over b: nobody clicks.
  in.FeedPress(Px(150, 150));
  Step();
  EXPECT_TRUE(a.IsPressed());
  EXPECT_EQ(events.PressedButton(), &a);
  in.FeedMove(Px(650, 150));
  Step();
  EXPECT_FALSE(a.IsPressed());  // shows pressed only while the pointer is on it
  in.FeedRelease();
  Step();
  EXPECT_TRUE(clicks.empty());
  // Pressed on b, released over b after wandering off and back: b clicks.
  in.FeedPress(Px(650, 150));
  Step();
  in.FeedMove(Px(900, 900));
  Step();
  in.FeedMove(Px(660, 160));
  in.FeedRelease();
  Step(2);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"b", 1}}));
  // Pressed on nothing, released over a: no click.
  in.FeedPress(Px(900, 900));
  Step();
  EXPECT_EQ(events.PressedButton(), nullptr);
  in.FeedMove(Px(150, 150));
  in.FeedRelease();
  Step(2);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"b", 1}}));
}

TEST_F(UiEventsTest, LabelsAndChildImagesRouteToTheButtonAbove) {
  auto& b = Button("play", {100, 100}, {400, 200});
  auto& label = world->Create("label", &b.Object());
  label.Add<eng::UiText>().text = "Play";  // not a raycast target by default
  auto& icon = world->Create("icon", &b.Object());
  auto& r = icon.Add<eng::UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 0};
  r.sizeDelta = {100, 100};
  icon.Add<eng::UiImage>();
  Tap(Px(150, 150));  // on the icon
  Tap(Px(400, 250));  // on the label
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"play", 2}}));
}

TEST_F(UiEventsTest, DisabledOrDestroyedBeforeReleaseDoesNotClick) {
  auto& a = Button("a", {100, 100}, {200, 200});
  auto& in = world->GetInput();
  in.FeedPress(Px(150, 150));
  Step();
  a.interactable = false;
  in.FeedRelease();
  Step();
  EXPECT_TRUE(clicks.empty());
  a.interactable = true;
  in.FeedPress(Px(150, 150));
  Step();
  world->Destroy(&a.Object());
  Step();  // the object is gone at the end of this frame
  in.FeedRelease();
  Step();
  EXPECT_TRUE(clicks.empty());
}

// UI routing runs before every per-frame call, even that of a behaviour made before InstallUi; hit
// queries answer for this frame's pointer whoever asks.
struct OverUiProbe : eng::Behaviour {
  std::vector<std::pair<bool, bool>> seen;  // over UI, press began over UI
  void OnFrame() override {
    auto* events = GetWorld().GetService<eng::UiEvents>();
    if (GetWorld().GetInput().PointerDown())
      seen.push_back({events->IsPointerOverUi(), events->PressBeganOverUi()});
  }
};

TEST(UiEventsOrder, IsPointerOverUiAnswersForThisFramesPointerWhoeverAsks) {
  eng::World world;
  world.GetScreen() = {1080, 1920};
  auto& probe = world.Create("probe").Add<OverUiProbe>();
  eng::UiEvents& events = eng::InstallUi(world);
  auto& canvas = world.Create("Canvas");
  canvas.Add<eng::Canvas>();
  auto& panel = world.Create("panel", &canvas);
  auto& r = panel.Add<eng::UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 0};
  r.sizeDelta = {200, 200};
  panel.Add<eng::UiImage>();
  auto& in = world.GetInput();
  auto tap = [&](glm::vec2 px) {
    in.FeedPress(px);
    in.FeedRelease();
    world.Step(1.f / 64);
    world.Step(1.f / 64);
  };
  tap({100, 1820});
  tap({900, 900});
  EXPECT_EQ(probe.seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
  // A drag that began on the UI stays a UI drag after it leaves it.
  in.FeedPress({100, 1820});
  world.Step(1.f / 64);
  in.FeedMove({900, 900});
  world.Step(1.f / 64);
  EXPECT_FALSE(events.IsPointerOverUi());
  EXPECT_TRUE(events.PressBeganOverUi());
  in.FeedRelease();
  world.Step(1.f / 64);
  world.Step(1.f / 64);
  EXPECT_FALSE(events.PressBeganOverUi());
}

TEST_F(UiEventsTest, PressedButtonIsTintedAndShrinksThenComesBackExactly) {
  auto& a = Button("a", {100, 100}, {200, 200});
  a.Object().SetLocalScale({2.f, 2.f, 1.f});
  auto& img = *a.Object().Get<eng::UiImage>();
  img.colour = {1.f, 0.5f, 1.f, 1.f};
  auto& in = world->GetInput();
  in.FeedPress(Px(150, 150));
  Step(8);
  EXPECT_EQ(img.DrawColour(), img.colour * a.pressedTint);
  EXPECT_FLOAT_EQ(a.Object().LocalScale().x, 2.f * a.pressedScale);
  in.FeedRelease();
  Step(8);
  EXPECT_EQ(a.Object().LocalScale(), glm::vec3(2.f, 2.f, 1.f));
  EXPECT_EQ(img.DrawColour(), img.colour);
  // At rest it may leave the frame walk; the next press still shrinks it.
  Step(8);
  in.FeedPress(Px(150, 150));
  Step(8);
  EXPECT_FLOAT_EQ(a.Object().LocalScale().x, 2.f * a.pressedScale);
  in.FeedRelease();
  Step(8);
  EXPECT_EQ(a.Object().LocalScale(), glm::vec3(2.f, 2.f, 1.f));
  a.interactable = false;
  EXPECT_EQ(img.DrawColour(), img.colour * a.disabledTint);
  EXPECT_EQ(clicks["a"], 2);
}

TEST_F(UiEventsTest, ClickByNameGivesTheCentreOrSaysWhy) {
  Button("Play", {100, 100}, {200, 100});
  Button("Locked", {500, 100}, {200, 100}).interactable = false;
  Button("Hidden", {100, 500}, {200, 100}).Object().SetActive(false);
  Button("Under", {100, 900}, {200, 100});
  Button("Cover", {0, 800}, {600, 400});
  Button("Bare", {700, 900}, {100, 100}).Object().Get<eng::UiImage>()->raycastTarget = false;
  world->Create("Label", &canvasObj).Add<eng::UiText>();

  const auto ok = eng::ClickByName(*world, "Play");
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok.centre, Px(200, 150));
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"Nobody", "no button named Nobody"},          {"Label", "no button named Label"},
      {"Hidden", "button Hidden is not active"},     {"Locked", "button Locked is not interactable"},
      {"Under", "button Under is covered by Cover"}, {"Bare", "button Bare cannot be pressed at its centre"},
  };
  for (const auto& c : cases) {
    const auto r = eng::ClickByName(*world, c.name);
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(r.error, c.error);
  }
}

TEST_F(UiEventsTest, ScriptVerbClickPressesAndReleasesAtTheCentre) {
  Button("Attack Button", {100, 100}, {200, 100});
  eng::ScriptRunner script;
  eng::RegisterUiVerbs(script);
  script.Load("0 click Attack Button\n0.5 click Missing\n", "test.script");
  for (int f = 0; f < 64; ++f) {
    script.BeforeFrame(*world, world->GetTime().realTime);
    Step();
  }
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"Attack Button", 1}}));
  EXPECT_TRUE(world->GetLog().Contains("click: no button named Missing"));
}

TEST(UiEventsNotInstalled, ClickByNameSaysSoRatherThanPressingInVain) {
  eng::World world;
  auto& canvas = world.Create("Canvas");
  canvas.Add<eng::Canvas>();
  auto& b = world.Create("Play", &canvas);
  b.Add<eng::UiImage>();
  b.Add<eng::UiButton>();
  EXPECT_EQ(eng::ClickByName(world, "Play").error, "no UI event routing: InstallUi was not called");
}

TEST_F(UiEventsTest, InstallUiTwiceKeepsOneService) {
  EXPECT_EQ(&eng::InstallUi(*world), &events);
  Button("a", {100, 100}, {200, 200});
  Tap(Px(150, 150));
  EXPECT_EQ(clicks["a"], 1);
}

}  // namespace

namespace {

// One hook hears every click (a click sound) before the button's own listeners, but for silent
// buttons; a button is told when a press begins on it, whether or not the press ends in a click.
TEST_F(UiEventsTest, TheClickHookHearsEveryButSilentButtonsAndPressesAreTold) {
  std::vector<std::string> heard;
  events.onAnyClick = [&heard](eng::UiButton& b) { heard.push_back("hook " + b.Object().name); };
  auto& loud = Button("loud", {0, 0}, {400, 400});
  loud.onClick.AddListener([&heard] { heard.push_back("click loud"); });
  auto& quiet = Button("quiet", {500, 0}, {400, 400});
  quiet.silent = true;
  quiet.onClick.AddListener([&heard] { heard.push_back("click quiet"); });
  int presses = 0;
  quiet.onPress.AddListener([&presses] { ++presses; });
  Tap(Px(100, 100));
  Tap(Px(600, 100));
  EXPECT_EQ(heard, (std::vector<std::string>{"hook loud", "click loud", "click quiet"}));
  EXPECT_EQ(presses, 1);
  // Pressed, then released away from it: told of the press, no click, no hook.
  world->GetInput().FeedPress(Px(600, 100));
  Step(1);
  EXPECT_EQ(presses, 2);
  world->GetInput().FeedMove(Px(1000, 1800));
  world->GetInput().FeedRelease();
  Step(2);
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
