// Scene 1: the playground screen and its modal screens, on a 1080 x 1920 reference canvas in the bands
// of layout:: (PlaygroundUi.h): home (scene flow), gold and settings in the top bar, the level row
// under it, then the no-internet strip (scene flow) and the feature row (free coins here; wheel,
// fighters and mini-game from the wheel part); at the bottom, over the banner, the upgrade row and
// the action row (boosts, spawn bar, and the battle part's battle button). The field is left free.
#include "Scenes/PlaygroundUi.h"

#include <string>

#include "BannerSpaceNew.h"
#include "BoostButtonNew.h"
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
#include "OfflineRewardManager.h"
#include "ProgressBarNew.h"
#include "QuitGameNew.h"
#include "Scenes/Effects.h"
#include "Scenes/Scenes.h"
#include "SoundSettingsNew.h"
#include "SpeedUpgradeNew.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/Template.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {

namespace {

using namespace layout;

const glm::vec4 kGold{1.f, 0.82f, 0.2f, 1.f};
const glm::vec4 kPanel{0.12f, 0.14f, 0.22f, 0.92f};
const glm::vec4 kShade{0.f, 0.f, 0.f, 0.72f};
const glm::vec4 kGreen{0.3f, 0.75f, 0.35f, 1.f};
const glm::vec4 kOrange{0.95f, 0.6f, 0.15f, 1.f};
const glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.f};
const glm::vec4 kPurple{0.6f, 0.35f, 0.9f, 1.f};
const glm::vec4 kTrack{0.f, 0.f, 0.f, 0.45f};

constexpr glm::vec2 kBoostSize{170.f, kActionHeight};
// The gap in the action row between the second boost (left) and the battle button (right, 260 wide):
// its centre is this far right of the screen's centre on any width.
constexpr float kActionGapCentre = (kEdge + kBoostSize.x * 2.f + 15.f - (kEdge + 260.f)) * 0.5f;
constexpr float kActionGapWidth = 240.f;

eng::Canvas& MakeCanvas(eng::SceneObject& obj, int sortOrder) {
  auto& canvas = obj.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = sortOrder;
  return canvas;
}

eng::SceneObject& Node(eng::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  auto& rect = obj.Add<eng::UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = pos;
  rect.sizeDelta = size;
  return obj;
}

eng::SceneObject& Stretched(eng::SceneObject& parent, const std::string& name) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  obj.Add<eng::UiRect>().Stretch();
  return obj;
}

eng::UiImage& Image(eng::SceneObject& obj, glm::vec4 colour, float corner = 24.f) {
  auto& image = obj.Add<eng::UiImage>();
  image.colour = colour;
  image.cornerRadius = corner;
  return image;
}

eng::UiText& Text(eng::SceneObject& parent, const std::string& name, const std::string& text, float size,
                  glm::vec2 pos = {0.f, 0.f}, glm::vec2 box = {0.f, 0.f}) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  auto& rect = obj.Add<eng::UiRect>();
  if (box.x > 0.f) {
    rect.sizeDelta = box;
    rect.anchoredPosition = pos;
  } else {
    rect.anchorMin = {0.f, 0.5f};
    rect.anchorMax = {1.f, 0.5f};
    rect.sizeDelta = {0.f, size * 1.5f};
    rect.anchoredPosition = pos;
  }
  auto& label = obj.Add<eng::UiText>();
  label.text = text;
  label.fontSize = size;
  label.bold = true;
  label.outlineWidth = 3.f;
  return label;
}

eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, glm::vec4 colour) {
  auto& obj = Node(parent, name, anchor, pos, size);
  Image(obj, colour);
  return obj.Add<eng::UiButton>();
}

// A fill bar: the dark track and its fill image (left to right).
eng::UiImage& Bar(eng::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, glm::vec4 colour) {
  auto& track = Node(parent, name, anchor, pos, size);
  Image(track, kTrack, size.y * 0.5f).raycastTarget = false;
  auto& fillObj = Stretched(track, name + "Fill");
  auto& fill = Image(fillObj, colour, size.y * 0.5f);
  fill.raycastTarget = false;
  fill.fillMethod = eng::FillMethod::Horizontal;
  fill.SetFillAmount(0.f);
  return fill;
}

template <class T>
T& UpgradeButton(eng::SceneObject& screen, const char* name, const char* title, float x, glm::vec4 colour,
                 eng::AudioSource& source) {
  eng::UiButton& button = Button(screen, name, {0.5f, 0.f}, {x, kUpgradeRowBottom + kUpgradeHeight * 0.5f},
                                 {296.f, kUpgradeHeight}, colour);
  eng::SceneObject& obj = button.Object();
  auto& up = obj.Add<T>();
  up.button = &button;
  up.normalColour = colour;
  up.audioSource = &source;
  up.effect = PlaygroundEffects().upgrade;
  up.effectPosition = {0.f, 0.5f, 0.f};  // the middle of the field
  Text(obj, "Title", title, 36.f, {0.f, 52.f});
  up.levelText = &Text(obj, "Level", "Lv 1", 30.f, {0.f, 10.f});
  up.priceText = &Text(obj, "Price", "", 44.f, {0.f, -46.f});
  up.priceText->colour = kGold;
  // The video badge sits on the top edge, inside the button's width (the row reaches the screen sides).
  auto& badge = Node(obj, "Video", {0.5f, 1.f}, {0.f, 0.f}, {264.f, 44.f});
  up.videoImage = &Image(badge, {0.9f, 0.2f, 0.25f, 1.f}, 22.f);
  up.videoImage->raycastTarget = false;
  up.videoText = &Text(badge, "Label", "AD: free upgrade", 26.f);
  badge.SetActive(false);
  up.videoBadge = &badge;
  return up;
}

// A boost in the action row: the button and, just above it, the timer that the auto merge runs.
BoostButtonNew& Boost(eng::SceneObject& screen, const char* name, const char* title, float x,
                      BoostButtonNew::Kind kind, glm::vec4 colour) {
  eng::UiButton& button = Button(screen, name, {0.f, 0.f}, {x, kActionRowBottom + kActionHeight * 0.5f},
                                 {kBoostSize.x, kActionHeight}, colour);
  eng::SceneObject& obj = button.Object();
  auto& boost = obj.Add<BoostButtonNew>();
  boost.kind = kind;
  boost.button = &button;
  Text(obj, "Title", title, 30.f, {0.f, 22.f});
  Text(obj, "Offer", "+30s AD", 26.f, {0.f, -46.f}).colour = {1.f, 0.92f, 0.6f, 1.f};
  auto& timer = Node(obj, "Timer", {0.5f, 1.f}, {0.f, 34.f}, {kBoostSize.x, 48.f});
  boost.timerFill = &Bar(timer, "TimerBar", {0.5f, 0.5f}, {0.f, 0.f}, {kBoostSize.x - 10.f, 40.f}, kGold);
  boost.timerText = &Text(timer, "TimerText", "00:00", 28.f);
  timer.SetActive(false);
  return boost;
}

// A modal screen: the shade over everything, a panel with a title, hidden.
eng::SceneObject& Modal(eng::SceneObject& parent, const char* name, const char* title) {
  auto& screen = Stretched(parent, name);
  Image(screen, kShade, 0.f);  // takes every press: nothing under it is touched
  auto& panel = Node(screen, "Panel", {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 900.f});
  Image(panel, kPanel, 40.f);
  Text(panel, "Title", title, 84.f, {0.f, 330.f}, {800.f, 130.f}).colour = kGold;  // inside the panel's edge
  screen.SetActive(false);
  return screen;
}

eng::TemplateRef NoticeTemplate() {
  return eng::MakeTemplate("AdNotice", [](eng::SceneObject& root) {
    auto& rect = root.Add<eng::UiRect>();
    rect.sizeDelta = {820.f, 150.f};
    rect.anchoredPosition = {0.f, 300.f};
    auto& image = root.Add<eng::UiImage>();
    image.colour = {0.15f, 0.15f, 0.2f, 0.95f};
    image.cornerRadius = 30.f;
    image.raycastTarget = false;
    Text(root, "Label", "No video right now.\nPlease try again later.", 44.f).colour = {1.f, 0.6f, 0.55f,
                                                                                        1.f};
  });
}

}  // namespace

void BuildPlaygroundUi(eng::World& world, SceneRefs& refs) {
  MonsterSpawnerNew* spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  GameValuesNew* values = refs.gameManager ? refs.gameManager->Get<GameValuesNew>() : nullptr;

  // The playground canvas and screen.
  eng::SceneObject* canvasObj = refs.canvas;
  if (!canvasObj) {
    canvasObj = &world.Create("PlaygroundCanvas");
    MakeCanvas(*canvasObj, 10);
    refs.canvas = canvasObj;
  }
  eng::SceneObject* screen = refs.playgroundUI;
  if (!screen) {
    screen = &Stretched(*canvasObj, "PlaygroundScreen");
    screen->Add<BannerSpaceNew>().canvas = canvasObj->Get<eng::Canvas>();
    refs.playgroundUI = screen;
  }
  if (values && !values->playgroundUI) values->playgroundUI = screen;
  auto& source = canvasObj->Add<eng::AudioSource>();

  // Modals over every other canvas of the scene.
  auto& modalObj = world.Create("PlaygroundModals");
  MakeCanvas(modalObj, 70);

  // Flying coins, over everything.
  auto& coinLayer = Stretched(modalObj, "Coins");
  auto& newReward = canvasObj->Add<NewRewardNew>();
  newReward.coinLayer = &coinLayer;
  newReward.audioSource = &source;

  // Gold counter and level bar.
  auto& goldObj =
      Node(*screen, "Gold", {0.5f, 1.f}, {0.f, -(kTopBarTop + kTopBarHeight * 0.5f)}, {440.f, kTopBarHeight});
  Image(goldObj, kTrack, kTopBarHeight * 0.5f).raycastTarget = false;
  auto& coinIcon = Node(goldObj, "Icon", {0.f, 0.5f}, {50.f, 0.f}, {76.f, 76.f});
  Image(coinIcon, kGold, 38.f).raycastTarget = false;
  auto& goldText = Text(goldObj, "GoldText", "0", 60.f, {30.f, 0.f});
  goldText.colour = kGold;
  newReward.target = goldObj.Get<eng::UiRect>();

  auto& levelObj = Node(*screen, "LevelBar", {0.5f, 1.f}, {0.f, -kLevelRowCentre}, {700.f, 60.f});
  auto& levelUp = levelObj.Add<LevelUpNew>();
  levelUp.expFill = &Bar(levelObj, "ExpBar", {0.5f, 0.5f}, {40.f, 0.f}, {620.f, 44.f}, kBlue);
  levelUp.expText = &Text(levelObj, "ExpText", "", 30.f, {40.f, 0.f});
  auto& badge = Node(levelObj, "LevelBadge", {0.f, 0.5f}, {30.f, 0.f}, {90.f, 90.f});
  Image(badge, kPurple, 45.f).raycastTarget = false;
  levelUp.levelText = &Text(badge, "LevelText", "1", 44.f);
  levelUp.goldText = &goldText;
  levelUp.playgroundUI = screen;
  levelUp.newReward = &newReward;
  levelUp.audioSource = &source;

  // Upgrades.
  auto& speed = UpgradeButton<SpeedUpgradeNew>(*screen, "SpeedUpgrade", "SPEED", -312.f, kBlue, source);
  auto& monster =
      UpgradeButton<MonsterUpgradeNew>(*screen, "MonsterUpgrade", "FIGHTER", 0.f, kOrange, source);
  auto& income = UpgradeButton<IncomeUpgradeNew>(*screen, "IncomeUpgrade", "INCOME", 312.f, kGreen, source);

  // The first-play hint: a hand over everything on this canvas, taking no presses. Its point is the
  // fingertip, at the top of the finger.
  auto& hintObj = world.Create("FirstPlayHint", canvasObj);
  auto& hint = hintObj.Add<FirstPlayHintNew>();
  hint.canvas = canvasObj->Get<eng::Canvas>();
  hint.upgrades[0] = &monster;
  hint.upgrades[1] = &speed;
  hint.upgrades[2] = &income;
  auto& hand = Node(hintObj, "HintHand", {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f});
  auto& finger = Node(hand, "Finger", {0.5f, 0.5f}, {0.f, -55.f}, {46.f, 110.f});
  Image(finger, {1.f, 0.93f, 0.82f, 1.f}, 23.f).raycastTarget = false;
  auto& palm = Node(hand, "Palm", {0.5f, 0.5f}, {22.f, -140.f}, {120.f, 110.f});
  Image(palm, {1.f, 0.93f, 0.82f, 1.f}, 40.f).raycastTarget = false;
  auto& tip = Node(hand, "Tip", {0.5f, 0.5f}, {0.f, 0.f}, {30.f, 30.f});
  Image(tip, {1.f, 0.55f, 0.2f, 0.9f}, 15.f).raycastTarget = false;
  hint.label = &Text(hand, "HintText", "", 40.f, {0.f, -240.f}, {620.f, 60.f});
  hint.label->raycastTarget = false;
  hint.hand = &hand;
  hand.SetActive(false);

  // Spawn progress, in the action row's gap.
  auto& progressObj = Node(*screen, "SpawnProgress", {0.5f, 0.f}, {kActionGapCentre, kActionRowBottom + 40.f},
                           {kActionGapWidth, 48.f});
  auto& progress = progressObj.Add<ProgressBarNew>();
  progress.subject = spawner;
  progress.fill = &Bar(progressObj, "SpawnBar", {0.5f, 0.5f}, {0.f, 0.f}, {kActionGapWidth, 40.f}, kGreen);
  progress.label = &Text(progressObj, "SpawnText", "", 28.f);

  // Boosts (action row, left) and free coins (feature row, right end).
  auto& mergeBoost = Boost(*screen, "AutoMergeBoost", "AUTO\nMERGE", kEdge + kBoostSize.x * 0.5f,
                           BoostButtonNew::Kind::AutoMerge, kPurple);
  auto& speedBoost = Boost(*screen, "SpeedBoost", "SPEED\nx2", kEdge + kBoostSize.x * 1.5f + 15.f,
                           BoostButtonNew::Kind::Speed, kBlue);
  eng::UiButton& coinButton = Button(*screen, "FreeCoins", {0.5f, 1.f}, {FeatureX(3), FeatureY()},
                                     {kFeatureWidth, kFeatureHeight}, {0.95f, 0.72f, 0.12f, 1.f});
  auto& freeCoins = coinButton.Object().Add<GetCoinButtonNew>();
  freeCoins.button = &coinButton;
  freeCoins.newReward = &newReward;
  Text(coinButton.Object(), "Title", "FREE", 34.f, {0.f, 34.f});
  freeCoins.amountText = &Text(coinButton.Object(), "Amount", "", 30.f, {0.f, -2.f});
  Text(coinButton.Object(), "Offer", "AD", 24.f, {0.f, -38.f});

  // Inactivity notice, over the spawn bar in the action row's gap.
  auto& idle = Node(*screen, "AdSoon", {0.5f, 0.f}, {kActionGapCentre, kActionRowBottom + 108.f},
                    {kActionGapWidth, 56.f});
  Image(idle, {0.1f, 0.1f, 0.15f, 0.85f}, 28.f).raycastTarget = false;
  auto& idleTimer = screen->Add<InactiveTimerNew>();
  idleTimer.notice = &idle;
  idleTimer.label = &Text(idle, "Label", "", 32.f);
  idle.SetActive(false);

  // Settings: the button, and the panel with the switches, home and quit.
  auto& settingsObj = Stretched(*canvasObj, "Settings");
  auto& settings = settingsObj.Add<SoundSettingsNew>();
  auto& quitGame = settingsObj.Add<QuitGameNew>();  // stays active while the quit is pending
  eng::UiButton& settingsButton =
      Button(*screen, "SettingsButton", {1.f, 1.f},
             {-(kEdge + kTopBarHeight * 0.5f), -(kTopBarTop + kTopBarHeight * 0.5f)},
             {kTopBarHeight, kTopBarHeight}, {0.2f, 0.24f, 0.34f, 0.9f});
  settingsButton.onClick.AddListener([&settings] { settings.TogglePanel(); });
  Text(settingsButton.Object(), "Label", "\u2699", 64.f);  // a gear
  auto& panel = Stretched(settingsObj, "SettingsPanel");
  Image(panel, kShade, 0.f);
  auto& box = Node(panel, "Box", {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 900.f});
  Image(box, kPanel, 40.f);
  Text(box, "Title", "SETTINGS", 72.f, {0.f, 350.f}).colour = kGold;
  eng::UiButton& soundButton = Button(box, "SoundToggle", {0.5f, 0.5f}, {0.f, 190.f}, {560.f, 130.f}, kGreen);
  soundButton.onClick.AddListener([&settings] { settings.ToggleSound(); });
  settings.soundImage = soundButton.Object().Get<eng::UiImage>();
  settings.soundLabel = &Text(soundButton.Object(), "Label", "", 48.f);
  eng::UiButton& musicButton = Button(box, "MusicToggle", {0.5f, 0.5f}, {0.f, 30.f}, {560.f, 130.f}, kGreen);
  musicButton.onClick.AddListener([&settings] { settings.ToggleMusic(); });
  settings.musicImage = musicButton.Object().Get<eng::UiImage>();
  settings.musicLabel = &Text(musicButton.Object(), "Label", "", 48.f);
  eng::UiButton& home = Button(box, "SettingsHome", {0.5f, 0.5f}, {-145.f, -150.f}, {270.f, 120.f}, kBlue);
  Text(home.Object(), "Label", "HOME", 44.f);
  home.Object().Add<HomeButtonNew>().spawner = spawner;
  eng::UiButton& quit =
      Button(box, "SettingsQuit", {0.5f, 0.5f}, {145.f, -150.f}, {270.f, 120.f}, {0.85f, 0.25f, 0.2f, 1.f});
  Text(quit.Object(), "Label", "QUIT", 44.f);
  quit.onClick.AddListener([&quitGame] { quitGame.OnClick(); });
  eng::UiButton& close = Button(box, "SettingsClose", {0.5f, 0.5f}, {0.f, -320.f}, {400.f, 110.f}, kGreen);
  Text(close.Object(), "Label", "CLOSE", 44.f);
  close.onClick.AddListener([&settings] { settings.TogglePanel(); });
  settings.panel = &panel;
  panel.SetActive(false);

  // The level-up screen.
  auto& levelScreen = Modal(modalObj, "LevelUpScreen", "LEVEL UP!");
  eng::SceneObject& levelPanel = *levelScreen.Child(0);
  levelUp.screenLevelText = &Text(levelPanel, "NewLevel", "", 60.f, {0.f, 200.f});
  levelUp.rewardText = &Text(levelPanel, "Reward", "", 96.f, {0.f, 50.f});
  levelUp.rewardText->colour = kGold;
  eng::UiButton& collect =
      Button(levelPanel, "LevelUpCollect", {0.5f, 0.5f}, {0.f, -290.f}, {420.f, 120.f}, kBlue);
  Text(collect.Object(), "Label", "COLLECT", 48.f);
  collect.onClick.AddListener([&levelUp] { levelUp.Collect(1); });
  eng::UiButton& collect3 =
      Button(levelPanel, "LevelUpCollectX3", {0.5f, 0.5f}, {0.f, -130.f}, {600.f, 150.f}, kGreen);
  Text(collect3.Object(), "Label", "x3  (AD)", 56.f, {0.f, 20.f});
  levelUp.rewardX3Text = &Text(collect3.Object(), "Amount", "", 40.f, {0.f, -35.f});
  collect3.onClick.AddListener([&levelUp] { levelUp.CollectX3(); });
  levelUp.screen = &levelScreen;

  // The welcome-back screen.
  auto& offlineScreen = Modal(modalObj, "OfflineScreen", "WELCOME BACK!");
  eng::SceneObject& offlinePanel = *offlineScreen.Child(0);
  auto& offline = modalObj.Add<OfflineRewardManager>();
  offline.screen = &offlineScreen;
  offline.newReward = &newReward;
  offline.audioSource = &source;
  offline.awayText = &Text(offlinePanel, "Away", "", 48.f, {0.f, 200.f});
  Text(offlinePanel, "Earned", "Your fighters earned", 44.f, {0.f, 120.f});
  offline.amountText = &Text(offlinePanel, "Amount", "", 96.f, {0.f, 30.f});
  offline.amountText->colour = kGold;
  eng::UiButton& take =
      Button(offlinePanel, "OfflineCollect", {0.5f, 0.5f}, {0.f, -290.f}, {420.f, 120.f}, kBlue);
  Text(take.Object(), "Label", "COLLECT", 48.f);
  take.onClick.AddListener([&offline] { offline.Collect(1); });
  eng::UiButton& take3 =
      Button(offlinePanel, "OfflineCollectX3", {0.5f, 0.5f}, {0.f, -130.f}, {600.f, 150.f}, kGreen);
  Text(take3.Object(), "Label", "x3  (AD)", 56.f, {0.f, 20.f});
  offline.amountX3Text = &Text(take3.Object(), "Amount", "", 40.f, {0.f, -35.f});
  take3.onClick.AddListener([&offline] { offline.CollectX3(); });

  // The no-video notice, over the modals.
  auto& errorObj = Stretched(modalObj, "ErrorAds");
  auto& errorAds = errorObj.Add<ErrorAdsNew>();
  Stretched(errorObj, "Notices");  // child 0
  errorAds.notice = NoticeTemplate();
  errorAds.GetCoinButtonNew_ = &freeCoins;
  errorAds.Speed = &speed;
  errorAds.Monster = &monster;
  errorAds.Income = &income;
  errorAds.offline = &offline;
  errorAds.others = {&levelUp, &mergeBoost, &speedBoost};
}

}  // namespace game
