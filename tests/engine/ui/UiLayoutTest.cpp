/*
 * Checks how UI rectangles are resolved from anchors, pivots and scales into canvas units and
 * screen pixels, and how a world's canvases and their graphics are listed in draw order. The
 * fixture gives each layout test one canvas, and its helper hangs rectangles under it. Tests
 * change the screen, the canvas or the hierarchy and ask again, mostly without stepping a frame,
 * so answers must be current at each ask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/WorldFixture.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

using eng::Rect2;

void ExpectRect(const Rect2& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.w, w, 1e-3f);
  EXPECT_NEAR(r.h, h, 1e-3f);
}

class UiLayout : public test::WorldFixture {
 protected:
  // The order of these two members matters: the canvas component is added to the object made just
  // before it.
  eng::SceneObject& canvasObj = world->Create("Canvas");
  eng::Canvas& canvas = canvasObj.Add<eng::Canvas>();

  // A null parent means the fixture's canvas. With equal anchors the size is taken as given; with
  // anchors apart it is added to the span between them, so a negative size leaves a margin.
  eng::UiRect& Rect(const char* name, eng::SceneObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                    glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    auto& o = world->Create(name, parent ? parent : &canvasObj);
    auto& r = o.Add<eng::UiRect>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
  }
};

// A bottom-right badge, a panel stretched with a 20-unit margin, and a button centred in it.
TEST_F(UiLayout, AnchoredRectsFollowTheScreenAtTwoSizes) {
  auto& badge = Rect("badge", nullptr, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100});
  // The anchors span the canvas and the pivot is central, so -40 takes 20 units off each side:
  // 1080 - 40 = 1040 wide, starting at 20.
  auto& panel = Rect("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  auto& button =
      Rect("button", &panel.Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {300, 120});

  struct Case {
    int w, h;
    float scale;
    Rect2 badgePx, panelPx, buttonPx;
  };
  // Pixels count from the top. At half size the badge spans x 860 to 1060 and y 20 to 120 on a
  // canvas 1920 units tall, which gives x 860 * 0.5 = 430 and y (1920 - 120) * 0.5 = 900.
  const Case cases[] = {
      // Half the reference: everything at half size.
      {540, 960, 0.5f, {430, 900, 100, 50}, {10, 10, 520, 940}, {195, 400, 150, 60}},
      // A taller phone matched on width: scale 1, the canvas grows to 2340 units tall.
      {1080, 2340, 1.f, {860, 2220, 200, 100}, {20, 20, 1040, 2300}, {390, 1010, 300, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    world->GetScreen() = {c.w, c.h};
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.scale);
    ExpectRect(badge.ScreenRect(), c.badgePx.x, c.badgePx.y, c.badgePx.w, c.badgePx.h);
    ExpectRect(panel.ScreenRect(), c.panelPx.x, c.panelPx.y, c.panelPx.w, c.panelPx.h);
    ExpectRect(button.ScreenRect(), c.buttonPx.x, c.buttonPx.y, c.buttonPx.w, c.buttonPx.h);
    // Containment is half-open: the left/top edges are inside, the right/bottom edges are not.
    const Rect2 b = c.badgePx;
    EXPECT_TRUE(badge.ContainsScreenPoint({b.x, b.y}));
    EXPECT_TRUE(badge.ContainsScreenPoint({b.x + b.w - 0.5f, b.y + b.h - 0.5f}));
    EXPECT_FALSE(badge.ContainsScreenPoint({b.x + b.w, b.y + 1}));
    EXPECT_FALSE(badge.ContainsScreenPoint({b.x + 1, b.y + b.h}));
    EXPECT_FALSE(badge.ContainsScreenPoint({b.x - 0.5f, b.y + 1}));
  }
}

TEST_F(UiLayout, MatchHeightBlendsAndCanvasUnitsAreYUp) {
  world->GetScreen() = {1080, 2340};
  canvas.matchWidthOrHeight = 1.f;
  EXPECT_NEAR(canvas.ScaleFactor(), 2340.f / 1920.f, 1e-5f);
  EXPECT_NEAR(canvas.Size().y, 1920.f, 1e-3f);
  canvas.matchWidthOrHeight = 0.5f;
  // Halfway, the ratios blend as a geometric mean: width gives 1080 / 1080 = 1 and height 2340 /
  // 1920 = 1.21875, so the result is about 1.104, where a plain average would give about 1.109.
  EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(2340.f / 1920.f), 1e-5f);
  // A top-left element: canvas units have y up, pixels y down.
  canvas.matchWidthOrHeight = 0.f;
  auto& top = Rect("top", nullptr, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
  // The top edge is at 2340 - 10 = 2330 and the height is 50, so the bottom is 2280. A canvas
  // rectangle's y is its bottom edge, a screen rectangle's y its top edge.
  ExpectRect(top.CanvasRect(), 10, 2340 - 60, 100, 50);
  ExpectRect(top.ScreenRect(), 10, 10, 100, 50);
}

TEST_F(UiLayout, ScaleActsAboutThePivotAndCarriesToChildren) {
  world->GetScreen() = {1080, 1920};
  auto& parent = Rect("parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  auto& child = Rect("child", &parent.Object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  parent.Object().SetLocalScale({0.5f, 0.5f, 1.f});
  // The parent shrinks towards its bottom-left pivot; the child at its top right follows.
  ExpectRect(parent.CanvasRect(), 100, 100, 100, 100);
  // Unscaled, the child would run from 250 to 300 on both axes. Halving its distance from the
  // parent's pivot at 100 gives 100 + 150 * 0.5 = 175, and its size goes from 50 to 25.
  ExpectRect(child.CanvasRect(), 175, 175, 25, 25);
  // An object without a UiRect in between passes the parent's rectangle through.
  auto& plain = world->Create("plain", &parent.Object());
  auto& image = world->Create("img", &plain).Add<eng::UiImage>();
  ExpectRect(image.CanvasRect(), 100, 100, 100, 100);
}

TEST_F(UiLayout, UnusableReferenceResolutionFallsBackToScaleOneWithOneLogLine) {
  canvas.referenceResolution = {0.f, 1920.f};
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.f);
  // Asked a second time so that the count below shows the log line is not repeated at each ask.
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.f);
  EXPECT_EQ(
      world->GetLog().Count("Canvas Canvas: unusable reference resolution or match; drawing at scale 1"), 1);
}

TEST_F(UiLayout, ElementsAreListedInHierarchyOrderWithoutHiddenOnesOrNestedCanvases) {
  auto& a = world->Create("a", &canvasObj);
  a.Add<eng::UiImage>();
  auto& a1 = world->Create("a1", &a);
  a1.Add<eng::UiText>();
  auto& hidden = world->Create("hidden", &canvasObj);
  hidden.Add<eng::UiImage>();
  hidden.SetActive(false);
  auto& off = world->Create("off", &canvasObj);
  off.Add<eng::UiImage>().SetEnabled(false);
  auto& inner = world->Create("inner", &canvasObj);
  inner.Add<eng::Canvas>().sortOrder = 5;
  world->Create("innerImg", &inner).Add<eng::UiImage>();
  auto& b = world->Create("b", &canvasObj);
  b.Add<eng::UiImage>();

  std::vector<std::string> names;
  for (auto* g : canvas.Elements()) names.push_back(g->Object().name);
  // A child comes right after its parent and before the parent's next sibling, so a1 precedes b.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "b"}));

  // The nested canvas is its own group, drawn above because of its sort order.
  auto order = eng::Canvas::InDrawOrder(*world);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(&order[0]->Object(), &canvasObj);
  EXPECT_EQ(&order[1]->Object(), &inner);
  ASSERT_EQ(order[1]->Elements().size(), 1u);
  canvas.SetEnabled(false);
  EXPECT_TRUE(canvas.Elements().empty());

  // The list follows canvases disabled, enabled again, hidden with their object, made and destroyed.
  auto objectsInOrder = [&] {
    std::vector<std::string> out;
    for (auto* c : eng::Canvas::InDrawOrder(*world)) out.push_back(c->Object().name);
    return out;
  };
  EXPECT_EQ(objectsInOrder(), (std::vector<std::string>{"inner"}));
  canvas.SetEnabled(true);
  auto& late = world->Create("late");
  late.Add<eng::Canvas>().sortOrder = -1;
  // late was created last but comes first with -1; the outer canvas keeps its default order, which
  // falls between -1 and 5.
  EXPECT_EQ(objectsInOrder(), (std::vector<std::string>{"late", canvasObj.name, "inner"}));
  inner.SetActive(false);
  EXPECT_EQ(objectsInOrder(), (std::vector<std::string>{"late", canvasObj.name}));
  inner.SetActive(true);
  world->Destroy(&late);
  // A destroyed object goes at the end of a frame, yet its canvas must leave the list at once;
  // asking again after the step shows that nothing more changes.
  EXPECT_EQ(objectsInOrder(), (std::vector<std::string>{canvasObj.name, "inner"}));
  Step();
  EXPECT_EQ(objectsInOrder(), (std::vector<std::string>{canvasObj.name, "inner"}));
}

// The lists are kept between asks: each change after one must show in the next.
TEST_F(UiLayout, KeptListsFollowEveryChangeToTheHierarchy) {
  auto& a = world->Create("a", &canvasObj);
  a.Add<eng::UiImage>();
  auto& b = world->Create("b", &canvasObj);
  auto& bImage = b.Add<eng::UiImage>();
  auto& outside = world->Create("outside");
  auto& other = world->Create("other");
  other.Add<eng::Canvas>().sortOrder = 1;
  auto names = [&] {
    std::vector<std::string> out;
    for (auto* g : canvas.Elements()) out.push_back(g->Object().name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(), (Names{"a", "b"}));
  struct Case {
    const char* what;
    std::function<void()> change;
    Names expected;
  };
  // The cases share one hierarchy and each starts from the state the last one left, so their order
  // matters. Adding a graphic to outside changes nothing until the next case moves it under a, and
  // taking a out then takes outside with it. c is looked up only when its case runs, since an
  // earlier case creates it.
  const Case cases[] = {
      {"graphic disabled", [&] { bImage.SetEnabled(false); }, {"a"}},
      {"graphic enabled", [&] { bImage.SetEnabled(true); }, {"a", "b"}},
      {"object deactivated", [&] { a.SetActive(false); }, {"b"}},
      {"object activated", [&] { a.SetActive(true); }, {"a", "b"}},
      {"graphic made", [&] { world->Create("c", &canvasObj).Add<eng::UiText>(); }, {"a", "b", "c"}},
      {"graphic added", [&] { outside.Add<eng::UiImage>(); }, {"a", "b", "c"}},
      {"reparented in", [&] { outside.SetParent(&a, false); }, {"a", "outside", "b", "c"}},
      {"reparented out", [&] { a.SetParent(nullptr, false); }, {"b", "c"}},
      {"destroyed", [&] { world->Destroy(world->Find("c")); }, {"b"}},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(names(), c.expected) << c.what;
  }
  // The last entry is drawn on top: other leads with order 1 until the assignment below gives the
  // fixture's canvas 2.
  EXPECT_EQ(&eng::Canvas::InDrawOrder(*world).back()->Object(), &other);
  canvas.sortOrder = 2;  // no hierarchy change: the order still follows
  EXPECT_EQ(&eng::Canvas::InDrawOrder(*world).back()->Object(), &canvasObj);
}

TEST_F(UiLayout, FillAmountIsClamped) {
  auto& img = world->Create("bar", &canvasObj).Add<eng::UiImage>();
  struct Case {
    float in, out;
  };
  // Exact comparison works because a value in range comes back unchanged and one outside becomes
  // the bound itself. NaN needs its own rule, as it compares false with both bounds.
  for (Case c :
       {Case{0.36f, 0.36f}, Case{1.13f, 1.f}, Case{-0.004f, 0.f}, Case{INFINITY, 1.f}, Case{NAN, 0.f}}) {
    img.SetFillAmount(c.in);
    EXPECT_EQ(img.FillAmount(), c.out) << c.in;
  }
  EXPECT_EQ(world->GetLog().Count("Image bar: fill amount NaN, using 0"), 1);
}

// Each part is a sign: -1 for left or bottom, 0 for the middle, 1 for right or top, so vertical is
// y up like canvas units.
TEST(TextAlignment, SplitsIntoHorizontalAndVertical) {
  EXPECT_EQ(eng::HorizontalOf(eng::TextAlignment::TopLeft), -1);
  EXPECT_EQ(eng::VerticalOf(eng::TextAlignment::TopLeft), 1);
  EXPECT_EQ(eng::HorizontalOf(eng::TextAlignment::Centre), 0);
  EXPECT_EQ(eng::VerticalOf(eng::TextAlignment::Centre), 0);
  EXPECT_EQ(eng::HorizontalOf(eng::TextAlignment::BottomRight), 1);
  EXPECT_EQ(eng::VerticalOf(eng::TextAlignment::BottomRight), -1);
}

}  // namespace
