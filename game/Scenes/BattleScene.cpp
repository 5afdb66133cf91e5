#include "Scenes/BattleScene.h"

#include <memory>
#include <string>

#include "AttackButtonNew.h"
#include "BannerSpaceNew.h"
#include "BattleButtonNew.h"
#include "BattleFieldNew.h"
#include "BattleNameNew.h"
#include "CancelButtonNew.h"
#include "ChangeThemeNew.h"
#include "ErrorAdsNew.h"
#include "GameValuesNew.h"
#include "HPNew.h"
#include "LoseReward.h"
#include "LoseScreenNew.h"
#include "PlaygroundUINew.h"
#include "RotateBattleCamNew.h"
#include "Scenes/FightAnimation.h"
#include "Scenes/FighterModels.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "Scenes/UiKit.h"
#include "ScreenOwner.h"
#include "WinScreenNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
#include "scene/Behaviour.h"
#include "scene/Layers.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {
namespace {

using namespace kit;

constexpr glm::vec3 kArenaPosition{0.f, 0.f, 200.f};  // out of the playground camera's sight
constexpr float kSpotDistance = 1.6f;
constexpr float kBattleFov = 40.f;
constexpr glm::ivec2 kBattleViewSize{720, 1280};
constexpr float kBackdropBelow = 400.f;  // canvas units the backdrop reaches below the screen's rectangle

// The battle screen's layout, in canvas units of the 1080 x 1920 reference: the top bar (portraits at
// the corners, names, hit-point bars and stats between them), the no-internet strip's band left free,
// then the battle name and the back button; the attack button at the bottom, over the banner.
constexpr float kPortraitSize = 140.f;
constexpr float kTopBarTop = 20.f;
constexpr float kHpBandSide = layout::kEdge + kPortraitSize + 12.f;  // the bars' band, from each side
constexpr float kNameHeight = 46.f;
constexpr float kBarHeight = 60.f;
constexpr float kStatHeight = 40.f;
constexpr float kUnderStrip = layout::kStripTop + layout::kStripHeight + 12.f;  // from the top
constexpr float kSecondRowHeight = 90.f;
constexpr float kSecondRowY = -(kUnderStrip + kSecondRowHeight * 0.5f);  // the battle name and back row
constexpr glm::vec4 kBattleSky{0.12f, 0.1f, 0.2f, 1.f};
constexpr glm::vec4 kVideoOrange{0.95f, 0.65f, 0.15f, 1.f};

// Keeps the battle picture's own proportions on any screen: it spans the canvas's width and is
// centred, so a taller screen shows bands of the arena's backdrop above and below it rather than a
// stretched or side-cropped arena.
class FitWidth : public eng::Behaviour {
 public:
  float aspect = 1.f;  // width / height of the picture
  void OnFirstRun() override { Fit(); }
  void OnFrame() override { Fit(); }

 private:
  void Fit() {
    auto* rect = Object().Get<eng::UiRect>();
    const eng::UiLayout layout = eng::ComputeUiLayout(Object());
    if (!rect || !layout.canvas || !(aspect > 0.f)) return;
    const glm::vec2 size = layout.canvas->Size();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0.f, 0.f};
    rect->sizeDelta = {size.x, size.x / aspect};
  }
};

// A button label that shows only while its button's image does (the attack button hides the cancel
// button's image when the countdown starts, before the cancel button hides its label).
class LabelFollowsImage : public eng::Behaviour {
 public:
  eng::UiImage* image = nullptr;
  void OnFrame() override {
    if (!image) return;
    for (eng::SceneObject* child : Object().Children())
      if (auto* text = child->Get<eng::UiText>()) text->SetEnabled(image->Enabled());
  }
};

eng::TemplateRef BurstEffect(const char* name, int count, glm::vec4 from, glm::vec4 to, float lifetime) {
  return eng::MakeTemplate(name, [=](eng::SceneObject& root) {
    auto& e = root.Add<eng::ParticleEmitter>();
    e.burstCount = count;
    e.lifetime = lifetime;
    e.speed = 2.5f;
    e.spread = 70.f;
    e.startSize = 0.2f;
    e.endSize = 0.f;
    e.startColour = from;
    e.endColour = to;
    e.additive = true;
    e.destroyWhenDone = true;
    root.GetWorld().Destroy(&root, lifetime + 0.5f);
  });
}

// One hit-point panel over half of `parent` (left or right), the size of its bar, on a dark track:
// bar (child 0), name above it (child 1), hit points on it (child 2). The enemy's bar empties
// towards the middle, as the ally's does.
void HpPanel(eng::SceneObject& parent, const char* name, bool left, glm::vec4 colour) {
  auto& panel = Backdrop(parent, name,
                         Span(left ? eng::anchor::kLeftHalf : eng::anchor::kRightHalf,
                              {left ? -8.f : 8.f, 0.f}, {-16.f, 0.f}),
                         {0.f, 0.f, 0.f, 0.5f}, kBarHeight * 0.5f)
                    .Object();
  auto& bar = Backdrop(panel, "Bar", Fill(), colour, kBarHeight * 0.5f);
  bar.fillMethod = eng::FillMethod::Horizontal;
  bar.fillOrigin = left ? eng::FillOrigin::Left : eng::FillOrigin::Right;
  Label(panel, "Name", "", {34.f, kWhite, 3.f, left ? eng::TextAlignment::Left : eng::TextAlignment::Right},
        Span(eng::anchor::kTopRow, {0.f, 2.f}, {0.f, kNameHeight}, eng::anchor::kBottom));
  Label(panel, "Hp", "", 32.f);
}

// A stat under a hit-point bar, read "ATK 30" on both sides: its caption and its value (returned), the
// value at the portrait's end on the enemy's side.
eng::UiText& Stat(eng::SceneObject& ui, const std::string& name, const char* caption, bool left, float y) {
  constexpr float kCaptionWidth = 80.f, kValueWidth = 150.f;
  const glm::vec2 anchor = left ? eng::anchor::kTopLeft : eng::anchor::kTopRight;
  const float captionX =
      left ? kHpBandSide + kCaptionWidth * 0.5f : -(kHpBandSide + kValueWidth + kCaptionWidth * 0.5f);
  const float valueX =
      left ? kHpBandSide + kCaptionWidth + kValueWidth * 0.5f : -(kHpBandSide + kValueWidth * 0.5f);
  Label(ui, name + "Caption", caption, {28.f, {0.75f, 0.8f, 0.95f, 1.f}, 2.f, eng::TextAlignment::Left},
        At(anchor, {captionX, y}, {kCaptionWidth, kStatHeight}));
  return Label(ui, name, "", {32.f, kWhite, 3.f, left ? eng::TextAlignment::Left : eng::TextAlignment::Right},
               At(anchor, {valueX, y}, {kValueWidth, kStatHeight}));
}

// A result screen's button.
eng::UiButton& ResultButton(eng::SceneObject& panel, const std::string& name, const std::string& label,
                            float y, float width, glm::vec4 colour) {
  return Button(panel, name, At(eng::anchor::kCentre, {0.f, y}, {width, 150.f}), colour, label, 52.f,
                name + "Label");
}

// The arena: ally spot, enemy spot, ring; each spot's child 0 faces the other side.
BattleFieldNew& BuildArena(eng::World& world, int layer, ChangeThemeNew* theme) {
  auto& arena = world.Create("BattleField");
  arena.SetLocalPosition(kArenaPosition);
  auto& allySpot = world.Create("AllyField", &arena);
  allySpot.SetLocalPosition({-kSpotDistance, 0.f, 0.f});
  world.Create("AllyOrientation", &allySpot).SetLocalEulerAngles({0.f, 90.f, 0.f});
  auto& enemySpot = world.Create("EnemyField", &arena);
  enemySpot.SetLocalPosition({kSpotDistance, 0.f, 0.f});
  world.Create("EnemyOrientation", &enemySpot).SetLocalEulerAngles({0.f, -90.f, 0.f});
  auto& ring = world.Create("Ring", &arena);
  auto& ringMesh = ring.Add<eng::MeshRenderer>("roundedBox", glm::vec4(0.35f, 0.55f, 0.85f, 1.f),
                                               glm::vec3(6.f, 0.2f, 4.f));
  ringMesh.offset = {0.f, -0.1f, 0.f};
  if (theme) theme->ring = &ringMesh;
  auto& fightObj = world.Create("FightSound", &arena);
  auto& fightSound = fightObj.Add<eng::AudioSource>();
  auto& bf = arena.Add<BattleFieldNew>();
  arena.Add<eng::AudioSource>();
  bf.allyField = &allySpot;
  bf.enemyField = &enemySpot;
  bf.fightSound = &fightSound;
  bf.dam = eng::AudioClips::Load(world, "Audio/Punch");
  bf.da = eng::AudioClips::Load(world, "Audio/Kick");
  bf.winClip = eng::AudioClips::Load(world, "Audio/Win");
  bf.loseClip = eng::AudioClips::Load(world, "Audio/Lose");
  bf.animDanhNhau = FightAnimationController();
  bf.modelTemplate = [](const CharacterNew& c) { return FighterModelTemplate(c); };
  bf.charge = BurstEffect("vfx_Charge", 30, {0.4f, 0.9f, 1.f, 1.f}, {1.f, 1.f, 1.f, 0.f}, 1.f);
  SetGameLayerRecursive(arena, layer);
  return bf;
}

// The battle camera on a rig at the arena's centre, drawing the arena into the battle view.
eng::SceneObject& BuildBattleCamera(eng::World& world, BattleFieldNew& bf, int layer) {
  auto& rig = world.Create("BattleCamRig");
  rig.SetLocalPosition(kArenaPosition + glm::vec3(0.f, 1.f, 0.f));
  rig.SetEulerAngles({0.f, 180.f, 0.f});
  auto& camObj = world.Create("BattleCamera", &rig);
  camObj.SetLocalPosition({0.f, 1.2f, 13.5f});  // both fighters whole, clear of the gauge and the edges
  camObj.SetLocalEulerAngles({6.f, 180.f, 0.f});
  auto& cam = camObj.Add<eng::Camera>();
  cam.fieldOfView = kBattleFov;
  cam.cullingMask = eng::LayerBit(layer);
  cam.clearColour = kBattleSky;
  cam.targetTexture = std::make_shared<eng::RenderTexture>(
      eng::RenderTexture{kBattleViewSize.x, kBattleViewSize.y, kBattleViewTexture});
  bf.battleCam = &cam;
  return rig;
}

// The arena's backdrop behind the picture, for the bands a tall screen shows above and below it (the
// sky above, the ring's floor below), and the picture. Returns the picture's rectangle. The theme
// paints the backdrop.
eng::UiRect& BuildBattleView(eng::SceneObject& ui, ChangeThemeNew* theme) {
  // Down to the screen's edge however far the screen rises over the banner.
  auto& backdrop =
      Backdrop(ui, "BattleBackdrop",
               Span(eng::anchor::kStretch, {0.f, -kBackdropBelow * 0.5f}, {0.f, kBackdropBelow}), kBattleSky);
  auto& floor = Backdrop(backdrop.Object(), "BattleFloor",
                         Span(eng::anchor::kBottomHalf, {0.f, 0.f}, {0.f, 0.f}), {0.43f, 0.65f, 0.89f, 1.f});
  if (theme) {
    theme->battleBackdrop = &backdrop;
    theme->battleBand = &floor;
  }
  auto& view = Node(ui, "BattleView");
  view.Add<FitWidth>().aspect = static_cast<float>(kBattleViewSize.x) / static_cast<float>(kBattleViewSize.y);
  Image(view, kWhite).renderTexture = kBattleViewTexture;
  view.Get<eng::UiImage>()->raycastTarget = false;
  return *view.Get<eng::UiRect>();
}

// The top bar: the bars' band between the two portraits, names over the bars, stats under them; the
// battle name under the no-internet strip's band.
HPNew& BuildTopBar(eng::SceneObject& ui, BattleFieldNew& bf) {
  auto& hpObj = Node(ui, "HP",
                     Span(eng::anchor::kTopRow, {0.f, -(kTopBarTop + kNameHeight + 2.f)},
                          {-2.f * kHpBandSide, kBarHeight}, eng::anchor::kTop));
  HpPanel(hpObj, "AllyHp", true, {0.3f, 0.85f, 0.35f, 1.f});
  HpPanel(hpObj, "EnemyHp", false, {0.9f, 0.3f, 0.25f, 1.f});
  auto& hp = hpObj.Add<HPNew>();
  hp.bf = &bf;

  const float portraitY = -(kTopBarTop + kPortraitSize * 0.5f);
  const glm::vec2 portrait{kPortraitSize, kPortraitSize};
  bf.playerImage =
      &Panel(ui, "PlayerImage",
             At(eng::anchor::kTopLeft, {layout::kEdge + kPortraitSize * 0.5f, portraitY}, portrait), kWhite,
             kPortraitSize * 0.5f);
  bf.enemyImage =
      &Panel(ui, "EnemyImage",
             At(eng::anchor::kTopRight, {-(layout::kEdge + kPortraitSize * 0.5f), portraitY}, portrait),
             kWhite, kPortraitSize * 0.5f);
  const float statY = -(kTopBarTop + kNameHeight + 2.f + kBarHeight + 8.f + kStatHeight * 0.5f);
  bf.playerAtk = &Stat(ui, "PlayerAtk", "ATK", true, statY);
  bf.playerSpeed = &Stat(ui, "PlayerSpeed", "SPD", true, statY - kStatHeight);
  bf.enemyAtk = &Stat(ui, "EnemyAtk", "ATK", false, statY);
  bf.enemySpeed = &Stat(ui, "EnemySpeed", "SPD", false, statY - kStatHeight);
  auto& label =
      Label(ui, "BattleName", "", 56.f, At(eng::anchor::kTop, {0.f, kSecondRowY}, {440.f, kSecondRowHeight}));
  label.Object().Add<BattleNameNew>().text = &label;
  return hp;
}

// The power gauge at the left, filling upwards as the player taps.
void BuildGauge(eng::SceneObject& ui, BattleFieldNew& bf) {
  auto& gaugeBack =
      Panel(ui, "GaugeBack", At(eng::anchor::kLeft, {layout::kEdge + 24.f, -40.f}, {48.f, 560.f}),
            {0.f, 0.f, 0.f, 0.5f}, 20.f);
  auto& power = Backdrop(gaugeBack.Object(), "Power", Fill(), {1.f, 0.6f, 0.1f, 1.f}, 20.f);
  power.fillMethod = eng::FillMethod::Vertical;
  power.SetFillAmount(0.f);
  bf.Power = &power;
}

// The tap area over the lower screen, above the banner; child 0 the hint shown during the countdown.
eng::SceneObject& BuildTapArea(eng::SceneObject& ui, BattleFieldNew& bf) {
  auto& tapButton = Button(ui, "TapTap",
                           Span(eng::anchor::kBottomRow, {0.f, layout::kBannerReserve + 10.f}, {0.f, 1150.f},
                                eng::anchor::kBottom),
                           {1.f, 1.f, 1.f, 0.f}, 0.f);
  tapButton.pressAnimation = false;
  tapButton.silent = true;  // the punches are its sound
  tapButton.onClick.AddListener([&bf] { bf.TapTap(); });
  auto& tapObj = tapButton.Object();
  Label(tapObj, "TapHint", "Tap fast to charge!", 56.f, At(eng::anchor::kCentre, {0.f, 0.f}, {900.f, 100.f}));
  tapObj.SetActive(false);
  bf.taptap = &tapObj;
  return tapObj;
}

// The attack button with the countdown it starts (its circle and number in the middle of the screen).
AttackButtonNew& BuildAttack(eng::World& world, eng::SceneObject& ui, eng::SceneObject& tapArea) {
  auto& circle = Backdrop(ui, "Circle", At(eng::anchor::kCentre, {0.f, 0.f}, {320.f, 320.f}),
                          {1.f, 1.f, 1.f, 0.6f}, 160.f);
  circle.fillMethod = eng::FillMethod::Radial360;
  circle.fillOrigin = eng::FillOrigin::Top;
  circle.SetEnabled(false);
  auto& countdown = Label(ui, "Countdown", "", 140.f, At(eng::anchor::kCentre, {0.f, 0.f}, {600.f, 200.f}));

  auto& button = Button(ui, "AttackButton",
                        At(eng::anchor::kBottom, {0.f, layout::kBannerReserve + 115.f}, {440.f, 170.f}),
                        {0.95f, 0.35f, 0.2f, 1.f}, "Attack!", 52.f, "AttackButtonLabel");
  button.Object().tag = "AttackBtn";
  auto& source = button.Object().Add<eng::AudioSource>();
  source.clip = eng::AudioClips::Load(world, "Audio/Countdown");
  auto& atk = button.Object().Add<AttackButtonNew>();
  atk.BattleCanvas = &ui;
  atk.TapTapButton = &tapArea;
  atk.countdownText = &countdown;
  atk.Circle = &circle;
  atk.fightSound = source.clip;
  return atk;
}

// Back to the playground, at the left of the battle name's row.
CancelButtonNew& BuildCancel(eng::SceneObject& ui) {
  auto& button =
      Button(ui, "CancelButton",
             At(eng::anchor::kTopLeft, {layout::kEdge + 100.f, kSecondRowY}, {200.f, kSecondRowHeight}),
             kGrey, "\u25c0 Back", 40.f, "CancelButtonLabel");
  button.Object().Add<LabelFollowsImage>().image = button.Object().Get<eng::UiImage>();
  return button.Object().Add<CancelButtonNew>();
}

// Win screen: panel with the reward, the two collect buttons and the way back to the field. The result
// screens' titles sit under the battle name's row; everything keeps off the banner.
WinScreenNew& BuildWinScreen(eng::SceneObject& ui) {
  auto& winObj = Node(ui, "WinScreen");
  auto& win = winObj.Add<WinScreenNew>();
  auto& panel = Panel(winObj, "WinPanel", Fill(), kDim).Object();
  Label(panel, "WinTitle", "YOU WIN!", {120.f, kGold},
        At(eng::anchor::kCentre, {0.f, 380.f}, {900.f, 180.f}));
  Label(panel, "WinCoinTitle", "Reward", 56.f, At(eng::anchor::kCentre, {0.f, 230.f}, {880.f, 80.f}));
  win.coinText =
      &Label(panel, "WinCoin", "", {90.f, kGold}, At(eng::anchor::kCentre, {0.f, 130.f}, {800.f, 130.f}));
  ResultButton(panel, "WinCollect", "Collect", -150.f, 460.f, kGreen).onClick.AddListener([&win] {
    win.GetCoin();
  });
  ResultButton(panel, "WinCollectX3", "Collect x3 (video)", -340.f, 620.f, kVideoOrange)
      .onClick.AddListener([&win] { win.GetX3Coin(); });
  // The win is paid first; the next battle waits for the battle button.
  ResultButton(panel, "WinBackToField", "Collect & back to field", -520.f, 620.f, kGrey)
      .onClick.AddListener([&win] { win.CollectAndLeave(); });
  panel.SetActive(false);
  win.canvasParent = &ui;
  return win;
}

// Lose screen: two choices, the consolation gold for a video (then back to the playground), or
// straight back to the playground.
LoseScreenNew& BuildLoseScreen(eng::SceneObject& ui) {
  auto& loseObj = Node(ui, "LoseScreen");
  auto& lose = loseObj.Add<LoseScreenNew>();
  auto& panel = Panel(loseObj, "LosePanel", Fill(), kDim).Object();
  Label(panel, "LoseTitle", "YOU LOSE", {120.f, {0.9f, 0.3f, 0.25f, 1.f}},
        At(eng::anchor::kCentre, {0.f, 380.f}, {900.f, 180.f}));
  ResultButton(panel, "LoseCollect", "Back to field", -300.f, 520.f, kGrey).onClick.AddListener([&lose] {
    lose.GetCoin();
  });
  auto& loseReward = Node(panel, "LoseReward").Add<LoseReward>();
  auto& rewardPanel = Node(loseReward.Object(), "LoseRewardPanel");
  Label(rewardPanel, "LoseRewardTitle", "Consolation gold", 56.f,
        At(eng::anchor::kCentre, {0.f, 220.f}, {880.f, 80.f}));
  loseReward.rewardText = &Label(rewardPanel, "LoseRewardAmount", "", {80.f, kGold},
                                 At(eng::anchor::kCentre, {0.f, 115.f}, {800.f, 120.f}));
  Button(rewardPanel, "LoseRewardButton", At(eng::anchor::kCentre, {0.f, -70.f}, {560.f, 150.f}),
         kVideoOrange, "Take it (video)", 52.f, "LoseRewardButtonLabel")
      .onClick.AddListener([&loseReward] { loseReward.GetReward(); });
  loseReward.onPaid = [&lose] { lose.GetCoin(); };
  rewardPanel.SetActive(false);
  loseReward.canvas = &rewardPanel;
  panel.SetActive(false);
  lose.canvasParent = &ui;
  lose.loseReward = &loseReward;
  return lose;
}

// The battle button on the playground screen (or on its own canvas while there is none), at the right
// of the playground's action row.
BattleButtonNew& BuildBattleButton(eng::World& world, SceneRefs& refs, eng::SceneObject& battleCanvas,
                                   eng::SceneObject*& entryParent) {
  entryParent = refs.playgroundUI;
  if (!entryParent) entryParent = &Node(CanvasRoot(world, "BattleEntry", 5), "BattleEntryUI");
  auto& button =
      Button(*entryParent, "BattleButton",
             At(eng::anchor::kBottomRight,
                {-(layout::kEdge + 130.f), layout::kActionRowBottom + layout::kActionHeight * 0.5f},
                {260.f, layout::kActionHeight}),
             {0.9f, 0.25f, 0.2f, 1.f}, "BATTLE", 52.f, "BattleButtonLabel");
  auto& battleButton = button.Object().Add<BattleButtonNew>();
  battleButton.battleCanvas = &battleCanvas;
  return battleButton;
}

// The battle's behaviours, wired to each other once all of them exist.
struct BattleParts {
  BattleFieldNew& bf;
  BattleButtonNew& battleButton;
  AttackButtonNew& atk;
  CancelButtonNew& cancel;
  WinScreenNew& win;
  LoseScreenNew& lose;
  HPNew& hp;
  RotateBattleCamNew& rotate;
  PlaygroundUINew& swap;
};

void WireBattle(const BattleParts& p, GameValuesNew* values) {
  auto& [bf, battleButton, atk, cancel, win, lose, hp, rotate, swap] = p;
  bf.battleButton = &battleButton;
  bf.attackButton = &atk;
  bf.winScreen = &win;
  atk.battlefield = &bf;
  atk.cancelButton = &cancel;
  atk.winScreen = &win;
  cancel.bf_btn = &battleButton;
  cancel.btn_atk = &atk;
  cancel.bf = &bf;
  hp.winScreen = &win;
  hp.cancelButton = &cancel;
  hp.attackButton = &atk;
  win.battlefield = &bf;
  lose.battlefield = &bf;
  lose.cancelButton = &cancel;
  win.cancelButton = &cancel;
  cancel.winScreen = &win;
  rotate.winScreen = &win;
  swap.battleBtn = &battleButton;
  swap.loseScreen = &lose;
  swap.cancelButton = &cancel;
  swap.gameValues = values;
  swap.attackButton = &atk;
}

// The battle's screens, in the owner of what covers the field.
void RegisterBattleScreens(SceneRefs& refs, eng::SceneObject& ui, const BattleParts& p) {
  ScreenOwner* screens = ScreensOf(refs);
  if (!screens) return;
  CancelButtonNew& cancel = p.cancel;
  WinScreenNew& win = p.win;
  LoseScreenNew& lose = p.lose;
  eng::SceneObject& winPanel = *win.Object().Child(0);
  // The battle covers the field; before its fight the back key returns to the field, as Back does.
  screens->Register("Battle", &ui, ScreenLayer::Battle).OnBack([&cancel] {
    if (!cancel.Shown()) return false;
    cancel.OnClick();
    return true;
  });
  // A win is on screen from the knock-out on (its panel follows 1.5 s later) until it is collected.
  screens->Register("Win", &winPanel)
      .OpenWhen([&win, &winPanel] { return win.Pending() || winPanel.ActiveInHierarchy(); })
      .OnBack([&win, &winPanel] {
        if (!winPanel.ActiveInHierarchy()) return false;
        win.CollectAndLeave();
        return true;
      });
  screens->Register("Lose", lose.Object().Child(0)).OnBack([&lose] {
    lose.GetX3Coin();
    return true;
  });
}

}  // namespace

void BuildBattle(eng::World& world, SceneRefs& refs) {
  GameValuesNew* values = refs.gameManager ? refs.gameManager->Get<GameValuesNew>() : nullptr;
  if (!values) world.GetLog().Error("Battle: no GameValuesNew on GameManager");
  const int canvasCam = eng::Layers::Of(world).IndexOf("CanvasCam");
  if (values) {
    if (!values->allyHit)
      values->allyHit = BurstEffect("vfx_AllyHit", 14, {1.f, 0.9f, 0.4f, 1.f}, {1.f, 0.4f, 0.1f, 0.f}, 0.4f);
    if (!values->enemyHit)
      values->enemyHit = BurstEffect("vfx_EnemyHit", 14, {1.f, 0.4f, 0.4f, 1.f}, {0.6f, 0.f, 0.f, 0.f}, 0.4f);
  }
  auto& bf = BuildArena(world, canvasCam, refs.theme);
  auto& rig = BuildBattleCamera(world, bf, canvasCam);
  if (refs.theme) refs.theme->battleSky = bf.battleCam;

  // The battle canvas: its child 0 is the battle screen the battle button opens.
  auto& canvasRoot = CanvasRoot(world, "BattleCanvas", 10);
  auto& ui = Node(canvasRoot, "BattleUI");
  ui.Add<BannerSpaceNew>().canvas = canvasRoot.Get<eng::Canvas>();
  bf.canvas = &ui;
  eng::UiRect& viewRect = BuildBattleView(ui, refs.theme);
  auto& hp = BuildTopBar(ui, bf);
  BuildGauge(ui, bf);
  auto& tapArea = BuildTapArea(ui, bf);
  auto& atk = BuildAttack(world, ui, tapArea);
  auto& cancel = BuildCancel(ui);
  auto& win = BuildWinScreen(ui);
  auto& lose = BuildLoseScreen(ui);
  ui.SetActive(false);
  if (refs.errorAds) {  // the rewarded offers of the result screens
    refs.errorAds->WinScreen = &win;
    refs.errorAds->loseReward = lose.loseReward;
  }

  eng::SceneObject* entryParent = nullptr;
  auto& battleButton = BuildBattleButton(world, refs, canvasRoot, entryParent);
  auto& rotate = rig.Add<RotateBattleCamNew>();
  rotate.swipeArea = &viewRect;
  auto& swap = world.Create("PlaygroundUI").Add<PlaygroundUINew>();
  swap.playgroundUI = entryParent;
  swap.battleUI = &ui;

  const BattleParts parts{bf, battleButton, atk, cancel, win, lose, hp, rotate, swap};
  WireBattle(parts, values);

  refs.battleUI = &ui;
  if (values) {
    values->battleUI = &ui;
    if (!values->playgroundUI) values->playgroundUI = refs.playgroundUI;
  }
  RegisterBattleScreens(refs, ui, parts);
}

}  // namespace game
