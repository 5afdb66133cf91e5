// Scene 1: the playground screen and its modal screens, on a 1080 x 1920 reference canvas in the bands
// of layout:: (PlaygroundUi.h): home (scene flow), gold and settings in the top bar, the level row
// under it, then the no-internet strip (scene flow) and the feature row (free coins here; wheel,
// fighters and mini-game from the wheel part); at the bottom, over the banner, the upgrade row and
// the action row (boosts, spawn bar, and the battle part's battle button). The field is left free.
#include "Scenes/PlaygroundUi.h"

#include <string>

#include "BannerSpaceNew.h"
#include "BoostButtonNew.h"
#include "ChangeThemeNew.h"
#include "ErrorAdsNew.h"
#include "FirstPlayHintNew.h"
#include "GameValuesNew.h"
#include "GetCoinButtonNew.h"
#include "HomeButtonNew.h"
#include "InactiveTimerNew.h"
#include "IncomeUpgradeNew.h"
#include "LevelUpNew.h"
#include "MonsterSpawnerNew.h"
#include "MonsterUpgradeNew.h"
#include "NewRewardNew.h"
#include "NoticePlaceNew.h"
#include "OfflineRewardManager.h"
#include "ProgressBarNew.h"
#include "QuitGameNew.h"
#include "Scenes/Effects.h"
#include "Scenes/Scenes.h"
#include "Scenes/UiKit.h"
#include "ScreenOwner.h"
#include "SoundSettingsNew.h"
#include "SpeedUpgradeNew.h"
#include "ThemeButtonNew.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/Template.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"

namespace game {

namespace {

using namespace layout;
using namespace kit;

constexpr glm::vec4 kSettingsGrey{0.2f, 0.24f, 0.34f, 0.9f};
constexpr glm::vec2 kBoostSize{170.f, kActionHeight};
// The gap in the action row between the second boost (left) and the battle button (right, 260 wide):
// its centre is this far right of the screen's centre on any width.
constexpr float kActionGapCentre = (kEdge + kBoostSize.x * 2.f + 15.f - (kEdge + 260.f)) * 0.5f;
constexpr float kActionGapWidth = 240.f;

// A line of text across `parent`'s middle, at `pos` from it.
eng::UiText& Line(eng::SceneObject& parent, const std::string& name, const std::string& text,
                  const TextStyle& style, glm::vec2 pos = {0.f, 0.f}) {
  return Label(parent, name, text, style, TextRow(pos, style.size));
}

// What the playground's parts share: where they go and whom they tell.
struct Parts {
  eng::SceneObject* canvas = nullptr;
  eng::SceneObject* screen = nullptr;
  eng::SceneObject* modals = nullptr;
  eng::AudioSource* source = nullptr;
  NewRewardNew* newReward = nullptr;
  MonsterSpawnerNew* spawner = nullptr;
  ScreenOwner* screens = nullptr;  // null in scenes without a GameManager
};

template <class T>
T& UpgradeButton(eng::SceneObject& screen, const char* name, const char* title, float x, glm::vec4 colour,
                 eng::AudioSource& source) {
  eng::UiButton& button = Button(
      screen, name,
      At(eng::anchor::kBottom, {x, kUpgradeRowBottom + kUpgradeHeight * 0.5f}, {296.f, kUpgradeHeight}),
      colour);
  eng::SceneObject& obj = button.Object();
  auto& up = obj.Add<T>();
  up.button = &button;
  up.normalColour = colour;
  up.audioSource = &source;
  up.effect = PlaygroundEffects().upgrade;
  up.effectPosition = {0.f, 0.5f, 0.f};  // the middle of the field
  Line(obj, "Title", title, 36.f, {0.f, 52.f});
  up.levelText = &Line(obj, "Level", "Lv 1", 30.f, {0.f, 10.f});
  up.priceText = &Line(obj, "Price", "", {44.f, kGold}, {0.f, -46.f});
  // The video badge sits on the top edge, inside the button's width (the row reaches the screen sides).
  up.videoImage = &Backdrop(obj, "Video", At(eng::anchor::kTop, {0.f, 0.f}, {264.f, 44.f}),
                            {0.9f, 0.2f, 0.25f, 1.f}, 22.f);
  auto& badge = up.videoImage->Object();
  up.videoText = &Line(badge, "Label", "AD: free upgrade", 26.f);
  badge.SetActive(false);
  up.videoBadge = &badge;
  return up;
}

// A boost in the action row: the button and, just above it, the timer that the auto merge runs.
BoostButtonNew& Boost(eng::SceneObject& screen, const char* name, const char* title, float x,
                      BoostButtonNew::Kind kind, glm::vec4 colour) {
  eng::UiButton& button =
      Button(screen, name,
             At(eng::anchor::kBottomLeft, {x, kActionRowBottom + kActionHeight * 0.5f}, kBoostSize), colour);
  eng::SceneObject& obj = button.Object();
  auto& boost = obj.Add<BoostButtonNew>();
  boost.kind = kind;
  boost.button = &button;
  Line(obj, "Title", title, 30.f, {0.f, 22.f});
  Line(obj, "Offer", "+30s AD", {26.f, {1.f, 0.92f, 0.6f, 1.f}}, {0.f, -46.f});
  auto& timer = Node(obj, "Timer", At(eng::anchor::kTop, {0.f, 34.f}, {kBoostSize.x, 48.f}));
  boost.timerFill =
      &Bar(timer, "TimerBar", At(eng::anchor::kCentre, {0.f, 0.f}, {kBoostSize.x - 10.f, 40.f}), kGold);
  boost.timerText = &Line(timer, "TimerText", "00:00", 28.f);
  timer.SetActive(false);
  return boost;
}

// A modal screen: the shade over everything, a panel with a title, hidden.
eng::SceneObject& Modal(eng::SceneObject& parent, const char* name, const char* title) {
  auto& screen =
      Panel(parent, name, Fill(), kShade).Object();  // takes every press: nothing under it is touched
  auto& panel =
      Panel(screen, "Panel", At(eng::anchor::kCentre, {0.f, 0.f}, {900.f, 900.f}), kPanel, kDialogCorner);
  Label(panel.Object(), "Title", title, {84.f, kGold},
        At(eng::anchor::kCentre, {0.f, 330.f}, {800.f, 130.f}));  // inside the panel's edge
  screen.SetActive(false);
  return screen;
}

// A modal's two ways to take a reward: plain, and three times for a video (its label and amount).
struct CollectButtons {
  eng::UiButton* once = nullptr;
  eng::UiButton* thrice = nullptr;
  eng::UiText* thriceAmount = nullptr;
};
CollectButtons Collect(eng::SceneObject& panel, const std::string& name) {
  CollectButtons b;
  b.once = &Button(panel, name, At(eng::anchor::kCentre, {0.f, -290.f}, {420.f, 120.f}), kBlue);
  Line(b.once->Object(), "Label", "COLLECT", 48.f);
  b.thrice = &Button(panel, name + "X3", At(eng::anchor::kCentre, {0.f, -130.f}, {600.f, 150.f}), kGreen);
  Line(b.thrice->Object(), "Label", "x3  (AD)", 56.f, {0.f, 20.f});
  b.thriceAmount = &Line(b.thrice->Object(), "Amount", "", 40.f, {0.f, -35.f});
  return b;
}

eng::TemplateRef NoticeTemplate() {
  return eng::MakeTemplate("AdNotice", [](eng::SceneObject& root) {
    Place(root, At(eng::anchor::kCentre, {0.f, 300.f}, {820.f, 150.f}));
    Image(root, {0.15f, 0.15f, 0.2f, 0.95f}, 30.f).raycastTarget = false;
    Line(root, "Label", "No video right now.\nPlease try again later.", {44.f, {1.f, 0.6f, 0.55f, 1.f}});
    root.Add<NoticePlaceNew>().heights = {300.f, -560.f, 0.f};  // as the waiting tip
  });
}

// The gold counter in the top bar, and the level row under it.
LevelUpNew& BuildTopBar(const Parts& p) {
  auto& gold =
      Backdrop(*p.screen, "Gold",
               At(eng::anchor::kTop, {0.f, -(kTopBarTop + kTopBarHeight * 0.5f)}, {440.f, kTopBarHeight}),
               kTrack, kTopBarHeight * 0.5f)
          .Object();
  Backdrop(gold, "Icon", At(eng::anchor::kLeft, {50.f, 0.f}, {76.f, 76.f}), kGold, 38.f);
  auto& goldText = Line(gold, "GoldText", "0", {60.f, kGold}, {30.f, 0.f});
  p.newReward->target = gold.Get<eng::UiRect>();

  auto& levelObj = Node(*p.screen, "LevelBar", At(eng::anchor::kTop, {0.f, -kLevelRowCentre}, {700.f, 60.f}));
  auto& levelUp = levelObj.Add<LevelUpNew>();
  levelUp.expFill = &Bar(levelObj, "ExpBar", At(eng::anchor::kCentre, {40.f, 0.f}, {620.f, 44.f}), kBlue);
  levelUp.expText = &Line(levelObj, "ExpText", "", 30.f, {40.f, 0.f});
  auto& badge =
      Backdrop(levelObj, "LevelBadge", At(eng::anchor::kLeft, {30.f, 0.f}, {90.f, 90.f}), kPurple, 45.f);
  levelUp.levelText = &Line(badge.Object(), "LevelText", "1", 44.f);
  levelUp.goldText = &goldText;
  levelUp.playgroundUI = p.screen;
  levelUp.newReward = p.newReward;
  levelUp.audioSource = p.source;
  return levelUp;
}

// Free coins at the right end of the feature row.
GetCoinButtonNew& BuildFreeCoins(const Parts& p) {
  eng::UiButton& button =
      Button(*p.screen, "FreeCoins",
             At(eng::anchor::kTop, {FeatureX(3), FeatureY()}, {kFeatureWidth, kFeatureHeight}),
             {0.95f, 0.72f, 0.12f, 1.f});
  auto& freeCoins = button.Object().Add<GetCoinButtonNew>();
  freeCoins.button = &button;
  freeCoins.newReward = p.newReward;
  Line(button.Object(), "Title", "FREE", 34.f, {0.f, 34.f});
  freeCoins.amountText = &Line(button.Object(), "Amount", "", 30.f, {0.f, -2.f});
  freeCoins.offerText = &Line(button.Object(), "Offer", "AD", 24.f, {0.f, -38.f});
  return freeCoins;
}

// In the action row's gap: the spawn progress, and the inactivity notice over it.
void BuildSpawnProgress(const Parts& p) {
  auto& progressObj =
      Node(*p.screen, "SpawnProgress",
           At(eng::anchor::kBottom, {kActionGapCentre, kActionRowBottom + 40.f}, {kActionGapWidth, 48.f}));
  auto& progress = progressObj.Add<ProgressBarNew>();
  progress.subject = p.spawner;
  progress.fill =
      &Bar(progressObj, "SpawnBar", At(eng::anchor::kCentre, {0.f, 0.f}, {kActionGapWidth, 40.f}), kGreen);
  progress.label = &Line(progressObj, "SpawnText", "", 28.f);
}

void BuildIdleNotice(const Parts& p) {
  auto& idle = Backdrop(*p.screen, "AdSoon",
                        At(eng::anchor::kBottom, {kActionGapCentre, kActionRowBottom + 108.f},
                           {kActionGapWidth, 56.f}),
                        {0.1f, 0.1f, 0.15f, 0.85f}, 28.f)
                   .Object();
  auto& idleTimer = p.screen->Add<InactiveTimerNew>();
  idleTimer.notice = &idle;
  idleTimer.label = &Line(idle, "Label", "", 32.f);
  idle.SetActive(false);
}

// Settings: the button in the top bar, and the panel with the switches (sound, music, theme), home
// and quit. Returns the theme, which the other parts give what it paints.
ChangeThemeNew& BuildSettings(const Parts& p) {
  auto& settingsObj = Node(*p.canvas, "Settings");
  auto& settings = settingsObj.Add<SoundSettingsNew>();
  auto& quitGame = settingsObj.Add<QuitGameNew>();  // stays active while the quit is pending
  eng::UiButton& open = Button(
      *p.screen, "SettingsButton",
      At(eng::anchor::kTopRight, {-(kEdge + kTopBarHeight * 0.5f), -(kTopBarTop + kTopBarHeight * 0.5f)},
         {kTopBarHeight, kTopBarHeight}),
      kSettingsGrey);
  open.onClick.AddListener([&settings] { settings.TogglePanel(); });
  Line(open.Object(), "Label", "\u2699", 64.f);  // a gear
  auto& panel = Panel(settingsObj, "SettingsPanel", Fill(), kShade).Object();
  auto& box = Panel(panel, "Box", At(eng::anchor::kCentre, {0.f, 0.f}, {760.f, 900.f}), kPanel, kDialogCorner)
                  .Object();
  Line(box, "Title", "SETTINGS", {72.f, kGold}, {0.f, 350.f});
  auto toggle = [&box](const char* name, float y) -> eng::UiButton& {
    return Button(box, name, At(eng::anchor::kCentre, {0.f, y}, {560.f, 120.f}), kGreen);
  };
  eng::UiButton& sound = toggle("SoundToggle", 220.f);
  sound.onClick.AddListener([&settings] { settings.ToggleSound(); });
  settings.soundImage = sound.Object().Get<eng::UiImage>();
  settings.soundLabel = &Line(sound.Object(), "Label", "", 48.f);
  eng::UiButton& music = toggle("MusicToggle", 80.f);
  music.onClick.AddListener([&settings] { settings.ToggleMusic(); });
  settings.musicImage = music.Object().Get<eng::UiImage>();
  settings.musicLabel = &Line(music.Object(), "Label", "", 48.f);
  // The theme switch announces ThemeClick; the theme (on the settings object, so that it is there to
  // put the saved look on at the start) answers it.
  eng::UiButton& themeButton =
      Button(box, "ThemeToggle", At(eng::anchor::kCentre, {0.f, -60.f}, {560.f, 120.f}), kPurple);
  auto& themeSwitch = themeButton.Object().Add<ThemeButtonNew>();
  themeButton.onClick.AddListener([&themeSwitch] { themeSwitch.OnClick(); });
  auto& theme = settingsObj.Add<ChangeThemeNew>();
  theme.testButton = &themeSwitch;
  theme.label = &Line(themeButton.Object(), "Label", "", 48.f);
  eng::UiButton& home =
      Button(box, "SettingsHome", At(eng::anchor::kCentre, {-145.f, -200.f}, {270.f, 110.f}), kBlue);
  Line(home.Object(), "Label", "HOME", 44.f);
  home.Object().Add<HomeButtonNew>().spawner = p.spawner;
  eng::UiButton& quit =
      Button(box, "SettingsQuit", At(eng::anchor::kCentre, {145.f, -200.f}, {270.f, 110.f}), kRed);
  Line(quit.Object(), "Label", "QUIT", 44.f);
  quit.onClick.AddListener([&quitGame] { quitGame.OnClick(); });
  eng::UiButton& close =
      Button(box, "SettingsClose", At(eng::anchor::kCentre, {0.f, -340.f}, {400.f, 110.f}), kGreen);
  Line(close.Object(), "Label", "CLOSE", 44.f);
  close.onClick.AddListener([&settings] { settings.TogglePanel(); });
  settings.panel = &panel;
  panel.SetActive(false);
  if (p.screens)
    p.screens->Register("Settings", &panel).OnBack([&settings] {
      settings.TogglePanel();
      return true;
    });
  return theme;
}

void BuildLevelUpScreen(const Parts& p, LevelUpNew& levelUp) {
  auto& screen = Modal(*p.modals, "LevelUpScreen", "LEVEL UP!");
  eng::SceneObject& panel = *screen.Child(0);
  levelUp.screenLevelText = &Line(panel, "NewLevel", "", 60.f, {0.f, 200.f});
  levelUp.rewardText = &Line(panel, "Reward", "", {96.f, kGold}, {0.f, 50.f});
  const CollectButtons collect = Collect(panel, "LevelUpCollect");
  collect.once->onClick.AddListener([&levelUp] { levelUp.Collect(1); });
  levelUp.rewardX3Text = collect.thriceAmount;
  collect.thrice->onClick.AddListener([&levelUp] { levelUp.CollectX3(); });
  levelUp.screen = &screen;
  // The back key takes the plain reward: the screen comes back as long as the level waits.
  if (p.screens)
    p.screens->Register("LevelUp", &screen)
        .OnBack([&levelUp] { return levelUp.Collect(1); })
        .Raises(p.modals->Get<eng::Canvas>());
}

OfflineRewardManager& BuildOfflineScreen(const Parts& p) {
  auto& screen = Modal(*p.modals, "OfflineScreen", "WELCOME BACK!");
  eng::SceneObject& panel = *screen.Child(0);
  auto& offline = p.modals->Add<OfflineRewardManager>();
  offline.screen = &screen;
  offline.newReward = p.newReward;
  offline.audioSource = p.source;
  offline.awayText = &Line(panel, "Away", "", 48.f, {0.f, 200.f});
  Line(panel, "Earned", "Your fighters earned", 44.f, {0.f, 120.f});
  offline.amountText = &Line(panel, "Amount", "", {96.f, kGold}, {0.f, 30.f});
  const CollectButtons collect = Collect(panel, "OfflineCollect");
  collect.once->onClick.AddListener([&offline] { offline.Collect(1); });
  offline.amountX3Text = collect.thriceAmount;
  collect.thrice->onClick.AddListener([&offline] { offline.CollectX3(); });
  if (p.screens)
    p.screens->Register("Offline", &screen)
        .OnBack([&offline] { return offline.Collect(1); })
        .Raises(p.modals->Get<eng::Canvas>());
  return offline;
}

}  // namespace

void BuildPlaygroundUi(eng::World& world, SceneRefs& refs) {
  Parts p;
  p.spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  p.screens = ScreensOf(refs);
  GameValuesNew* values = refs.gameManager ? refs.gameManager->Get<GameValuesNew>() : nullptr;

  // The playground canvas and screen.
  if (!refs.canvas) refs.canvas = &CanvasRoot(world, "PlaygroundCanvas", 10);
  if (!refs.playgroundUI) {
    refs.playgroundUI = &Node(*refs.canvas, "PlaygroundScreen");
    refs.playgroundUI->Add<BannerSpaceNew>().canvas = refs.canvas->Get<eng::Canvas>();
  }
  p.canvas = refs.canvas;
  p.screen = refs.playgroundUI;
  if (values && !values->playgroundUI) values->playgroundUI = p.screen;
  p.source = &p.canvas->Add<eng::AudioSource>();

  // Modals over every other canvas of the scene, and flying coins over everything.
  p.modals = &CanvasRoot(world, "PlaygroundModals", 70);
  auto& coinLayer = Node(*p.modals, "Coins");
  p.newReward = &p.canvas->Add<NewRewardNew>();
  p.newReward->coinLayer = &coinLayer;
  p.newReward->audioSource = p.source;

  LevelUpNew& levelUp = BuildTopBar(p);
  auto& speed = UpgradeButton<SpeedUpgradeNew>(*p.screen, "SpeedUpgrade", "SPEED", -312.f, kBlue, *p.source);
  auto& monster =
      UpgradeButton<MonsterUpgradeNew>(*p.screen, "MonsterUpgrade", "FIGHTER", 0.f, kOrange, *p.source);
  auto& income =
      UpgradeButton<IncomeUpgradeNew>(*p.screen, "IncomeUpgrade", "INCOME", 312.f, kGreen, *p.source);

  // The first-play hint: a hand over everything on this canvas, taking no presses. Its point is the
  // fingertip, at the top of the finger.
  auto& hintObj = world.Create("FirstPlayHint", p.canvas);
  auto& hint = hintObj.Add<FirstPlayHintNew>();
  hint.canvas = p.canvas->Get<eng::Canvas>();
  hint.upgrades[0] = &monster;
  hint.upgrades[1] = &speed;
  hint.upgrades[2] = &income;
  auto& hand = Node(hintObj, "HintHand", At(eng::anchor::kBottomLeft, {0.f, 0.f}, {10.f, 10.f}));
  const glm::vec4 skin{1.f, 0.93f, 0.82f, 1.f};
  Backdrop(hand, "Finger", At(eng::anchor::kCentre, {0.f, -55.f}, {46.f, 110.f}), skin, 23.f);
  Backdrop(hand, "Palm", At(eng::anchor::kCentre, {22.f, -140.f}, {120.f, 110.f}), skin, 40.f);
  Backdrop(hand, "Tip", At(eng::anchor::kCentre, {0.f, 0.f}, {30.f, 30.f}), {1.f, 0.55f, 0.2f, 0.9f}, 15.f);
  hint.label = &Label(hand, "HintText", "", 40.f, At(eng::anchor::kCentre, {0.f, -240.f}, {620.f, 60.f}));
  hint.hand = &hand;
  hand.SetActive(false);

  BuildSpawnProgress(p);
  // Boosts at the left of the action row.
  auto& mergeBoost = Boost(*p.screen, "AutoMergeBoost", "AUTO\nMERGE", kEdge + kBoostSize.x * 0.5f,
                           BoostButtonNew::Kind::AutoMerge, kPurple);
  auto& speedBoost = Boost(*p.screen, "SpeedBoost", "SPEED\nx2", kEdge + kBoostSize.x * 1.5f + 15.f,
                           BoostButtonNew::Kind::Speed, kBlue);
  GetCoinButtonNew& freeCoins = BuildFreeCoins(p);
  BuildIdleNotice(p);
  refs.theme = &BuildSettings(p);
  BuildLevelUpScreen(p, levelUp);
  OfflineRewardManager& offline = BuildOfflineScreen(p);

  // The no-video notice, over the modals.
  auto& errorObj = Node(*p.modals, "ErrorAds");
  auto& errorAds = errorObj.Add<ErrorAdsNew>();
  Node(errorObj, "Notices");  // child 0
  errorAds.notice = NoticeTemplate();
  errorAds.GetCoinButtonNew_ = &freeCoins;
  errorAds.Speed = &speed;
  errorAds.Monster = &monster;
  errorAds.Income = &income;
  errorAds.offline = &offline;
  errorAds.others = {&levelUp, &mergeBoost, &speedBoost};
  refs.errorAds = &errorAds;  // the battle's result screens and the wheel add theirs
}

}  // namespace game
