// The no-video notices keep off every open screen's title and buttons.
#include <gtest/gtest.h>

#include "AdModule/Scripts/Ads/WaitUI.h"
#include "ErrorAdsNew.h"
#include "NoticePlaceNew.h"
#include "UpgradesFixture.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"

namespace {

bool Overlaps(const eng::Rect2& a, const eng::Rect2& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class NoticePlace : public test::UpgradesFixture {
 protected:
  // A title the player reads now: on top where it stands, on a canvas drawn under the notice's.
  bool Readable(const eng::SceneObject& title, const eng::SceneObject& notice) {
    const eng::Rect2 t = eng::UiScreenRect(title);
    const eng::UiGraphic* top = eng::RaycastUi(*world, {t.x + t.w * 0.5f, t.y + t.h * 0.5f});
    const eng::Canvas* canvas = title.Get<eng::UiText>()->OwningCanvas();
    return top && top->OwningCanvas() == canvas &&
           canvas->sortOrder <= notice.Get<eng::UiImage>()->OwningCanvas()->sortOrder;
  }
  // Every notice shown now, checked against the titles and the buttons a press would reach.
  void ExpectClear(const char* where) {
    std::vector<eng::SceneObject*> notices;
    for (const auto& obj : world->Objects())
      if (!obj->IsDestroyed() && obj->ActiveInHierarchy() && obj->Get<NoticePlaceNew>())
        notices.push_back(obj.get());
    ASSERT_EQ(notices.size(), 1u) << where;
    for (eng::SceneObject* n : notices) {
      const eng::Rect2 r = eng::UiScreenRect(*n);
      for (const auto& obj : world->Objects()) {
        if (obj->IsDestroyed() || !obj->ActiveInHierarchy()) continue;
        if (obj->name == "Title" && Readable(*obj, *n)) {
          EXPECT_FALSE(Overlaps(r, eng::UiScreenRect(*obj))) << n->name << " over a title " << where;
        }
        if (obj->Get<eng::UiButton>() && eng::ClickByName(*world, obj->name)) {
          EXPECT_FALSE(Overlaps(r, eng::UiScreenRect(*obj)))
              << n->name << " over " << obj->name << " " << where;
        }
      }
    }
  }
  // The waiting tip (a placement found no video), or the notice (an offer's video failed).
  void Show(bool tip) {
    if (tip)
      WaitUI::instance->ShowTip();
    else
      world->FindAnyState("ErrorAds")->Get<ErrorAdsNew>()->OnNotify(GameActionNew::AdFail);
    Step(2);
  }
};

TEST_F(NoticePlace, KeepsOffTitlesAndButtons) {
  ASSERT_NE(WaitUI::instance, nullptr);
  for (const char* screen : {"", "LevelUpScreen", "OfflineScreen", "NewMonsterUI/Screen"}) {
    eng::SceneObject* open = nullptr;
    if (*screen) {
      const std::string path = screen;
      const auto slash = path.find('/');
      open = world->FindAnyState(path.substr(0, slash));
      ASSERT_NE(open, nullptr) << screen;
      if (slash != std::string::npos) open = open->Child(0);
      open->SetActive(true);
    }
    for (bool tip : {true, false}) {
      Show(tip);
      ExpectClear(*screen ? screen : "on the playground");
      RunFor(ErrorAdsNew::kSeconds + 0.5f);  // it goes
    }
    if (open) open->SetActive(false);
  }
}

}  // namespace
