#include "Scenes/BattleScene.h"

#include <memory>
#include <string>

#include "AttackButtonNew.h"
#include "BattleButtonNew.h"
#include "BattleFieldNew.h"
#include "BattleNameNew.h"
#include "CancelButtonNew.h"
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

constexpr glm::vec3 kArenaPosition{0.f, 0.f, 200.f};  // out of the playground camera's sight
constexpr float kSpotDistance = 1.6f;
constexpr float kBattleFov = 40.f;
constexpr glm::ivec2 kBattleViewSize{720, 1280};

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

eng::UiRect& Rect(eng::SceneObject& obj, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto& r = obj.Add<eng::UiRect>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return r;
}

eng::SceneObject& Node(eng::SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  Rect(obj, anchor, pos, size);
  return obj;
}

eng::UiText& Text(eng::SceneObject& parent, const std::string& name, const std::string& text, float size,
                  glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pos = {0, 0}, glm::vec2 box = {0, 0}) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  if (box == glm::vec2(0.f))
    obj.Add<eng::UiRect>().Stretch();
  else
    Rect(obj, anchor, pos, box);
  auto& t = obj.Add<eng::UiText>();
  t.text = text;
  t.fontSize = size;
  t.bold = true;
  t.outlineWidth = 3.f;
  return t;
}

eng::UiImage& Image(eng::SceneObject& obj, glm::vec4 colour, float corner = 0.f) {
  auto& img = obj.Add<eng::UiImage>();
  img.colour = colour;
  img.cornerRadius = corner;
  return img;
}

// A button with a label as child 0.
eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, const std::string& label,
                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour) {
  auto& obj = Node(parent, name, anchor, pos, size);
  Image(obj, colour, 24.f);
  auto& b = obj.Add<eng::UiButton>();
  Text(obj, name + "Label", label, 52.f);
  return b;
}

eng::SceneObject& Panel(eng::SceneObject& parent, const std::string& name) {
  auto& p = parent.GetWorld().Create(name, &parent);
  p.Add<eng::UiRect>().Stretch();
  Image(p, {0.f, 0.f, 0.f, 0.7f});
  return p;
}

// One hit-point panel over half of `parent` (left or right), the size of its bar, on a dark track:
// bar (child 0), name above it (child 1), hit points on it (child 2). The enemy's bar empties
// towards the middle, as the ally's does.
void HpPanel(eng::SceneObject& parent, const char* name, bool left, glm::vec4 colour) {
  auto& panel = parent.GetWorld().Create(name, &parent);
  auto& rect = panel.Add<eng::UiRect>();
  rect.anchorMin = {left ? 0.f : 0.5f, 0.f};
  rect.anchorMax = {left ? 0.5f : 1.f, 1.f};
  rect.sizeDelta = {-16.f, 0.f};
  rect.anchoredPosition = {left ? -8.f : 8.f, 0.f};
  Image(panel, {0.f, 0.f, 0.f, 0.5f}, kBarHeight * 0.5f).raycastTarget = false;
  auto& barObj = parent.GetWorld().Create("Bar", &panel);
  barObj.Add<eng::UiRect>().Stretch();
  auto& bar = Image(barObj, colour, kBarHeight * 0.5f);
  bar.fillMethod = eng::FillMethod::Horizontal;
  bar.fillOrigin = left ? eng::FillOrigin::Left : eng::FillOrigin::Right;
  bar.raycastTarget = false;
  auto& nameObj = parent.GetWorld().Create("Name", &panel);
  auto& nameRect = nameObj.Add<eng::UiRect>();
  nameRect.anchorMin = {0.f, 1.f};
  nameRect.anchorMax = {1.f, 1.f};
  nameRect.pivot = {0.5f, 0.f};
  nameRect.anchoredPosition = {0.f, 2.f};
  nameRect.sizeDelta = {0.f, kNameHeight};
  auto& nameText = nameObj.Add<eng::UiText>();
  nameText.fontSize = 34.f;
  nameText.bold = true;
  nameText.outlineWidth = 3.f;
  nameText.alignment = left ? eng::TextAlignment::Left : eng::TextAlignment::Right;
  Text(panel, "Hp", "", 32.f);
}

// A stat under a hit-point bar, read "ATK 30" on both sides: its caption and its value (returned), the
// value at the portrait's end on the enemy's side.
eng::UiText& Stat(eng::SceneObject& ui, const std::string& name, const char* caption, bool left, float y) {
  constexpr float kCaptionWidth = 80.f, kValueWidth = 150.f;
  const glm::vec2 anchor{left ? 0.f : 1.f, 1.f};
  const float captionX =
      left ? kHpBandSide + kCaptionWidth * 0.5f : -(kHpBandSide + kValueWidth + kCaptionWidth * 0.5f);
  const float valueX =
      left ? kHpBandSide + kCaptionWidth + kValueWidth * 0.5f : -(kHpBandSide + kValueWidth * 0.5f);
  auto& label =
      Text(ui, name + "Caption", caption, 28.f, anchor, {captionX, y}, {kCaptionWidth, kStatHeight});
  label.colour = {0.75f, 0.8f, 0.95f, 1.f};
  label.outlineWidth = 2.f;
  label.alignment = eng::TextAlignment::Left;
  auto& value = Text(ui, name, "", 32.f, anchor, {valueX, y}, {kValueWidth, kStatHeight});
  value.alignment = left ? eng::TextAlignment::Left : eng::TextAlignment::Right;
  return value;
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

  // The arena: ally spot, enemy spot, ring; each spot's child 0 faces the other side.
  auto& arena = world.Create("BattleField");
  arena.localPosition = kArenaPosition;
  auto& allySpot = world.Create("AllyField", &arena);
  allySpot.localPosition = {-kSpotDistance, 0.f, 0.f};
  world.Create("AllyOrientation", &allySpot).SetLocalEulerAngles({0.f, 90.f, 0.f});
  auto& enemySpot = world.Create("EnemyField", &arena);
  enemySpot.localPosition = {kSpotDistance, 0.f, 0.f};
  world.Create("EnemyOrientation", &enemySpot).SetLocalEulerAngles({0.f, -90.f, 0.f});
  auto& ring = world.Create("Ring", &arena);
  ring.Add<eng::MeshRenderer>("roundedBox", glm::vec4(0.35f, 0.55f, 0.85f, 1.f), glm::vec3(6.f, 0.2f, 4.f))
      .offset = {0.f, -0.1f, 0.f};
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
  SetGameLayerRecursive(arena, canvasCam);

  // The battle camera on a rig at the arena's centre, drawing the arena into the battle view.
  auto& rig = world.Create("BattleCamRig");
  rig.localPosition = kArenaPosition + glm::vec3(0.f, 1.f, 0.f);
  rig.SetEulerAngles({0.f, 180.f, 0.f});
  auto& camObj = world.Create("BattleCamera", &rig);
  camObj.localPosition = {0.f, 1.1f, 10.5f};  // both fighters whole in a portrait view
  camObj.SetLocalEulerAngles({6.f, 180.f, 0.f});
  auto& cam = camObj.Add<eng::Camera>();
  cam.fieldOfView = kBattleFov;
  cam.cullingMask = eng::LayerBit(canvasCam);
  cam.clearColour = {0.12f, 0.1f, 0.2f, 1.f};
  cam.targetTexture = std::make_shared<eng::RenderTexture>(
      eng::RenderTexture{kBattleViewSize.x, kBattleViewSize.y, kBattleViewTexture});
  bf.battleCam = &cam;

  // The battle canvas: its child 0 is the battle screen the battle button opens.
  auto& canvasRoot = world.Create("BattleCanvas");
  auto& canvas = canvasRoot.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = 10;
  auto& ui = world.Create("BattleUI", &canvasRoot);
  ui.Add<eng::UiRect>().Stretch();
  bf.canvas = &ui;

  // The arena's backdrop behind the picture, for the bands a tall screen shows above and below it:
  // the sky above, the ring's floor below.
  auto& backdrop = world.Create("BattleBackdrop", &ui);
  backdrop.Add<eng::UiRect>().Stretch();
  Image(backdrop, cam.clearColour).raycastTarget = false;
  auto& floor = Node(backdrop, "BattleFloor", {0.5f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
  floor.Get<eng::UiRect>()->anchorMax = {1.f, 0.5f};
  floor.Get<eng::UiRect>()->anchorMin = {0.f, 0.f};
  Image(floor, {0.43f, 0.65f, 0.89f, 1.f}).raycastTarget = false;
  auto& view = world.Create("BattleView", &ui);
  auto& viewRect = view.Add<eng::UiRect>();
  viewRect.Stretch();
  view.Add<FitWidth>().aspect = static_cast<float>(kBattleViewSize.x) / static_cast<float>(kBattleViewSize.y);
  auto& viewImage = Image(view, glm::vec4(1.f));
  viewImage.renderTexture = kBattleViewTexture;
  viewImage.raycastTarget = false;

  // The top bar: the bars' band between the two portraits, names over the bars, stats under them.
  auto& hpObj = world.Create("HP", &ui);
  {
    auto& r = hpObj.Add<eng::UiRect>();
    r.anchorMin = {0.f, 1.f};
    r.anchorMax = {1.f, 1.f};
    r.pivot = {0.5f, 1.f};
    r.anchoredPosition = {0.f, -(kTopBarTop + kNameHeight + 2.f)};
    r.sizeDelta = {-2.f * kHpBandSide, kBarHeight};
  }
  HpPanel(hpObj, "AllyHp", true, {0.3f, 0.85f, 0.35f, 1.f});
  HpPanel(hpObj, "EnemyHp", false, {0.9f, 0.3f, 0.25f, 1.f});
  auto& hp = hpObj.Add<HPNew>();
  hp.bf = &bf;

  const float portraitY = -(kTopBarTop + kPortraitSize * 0.5f);
  auto& playerImg = Node(ui, "PlayerImage", {0.f, 1.f}, {layout::kEdge + kPortraitSize * 0.5f, portraitY},
                         {kPortraitSize, kPortraitSize});
  bf.playerImage = &Image(playerImg, glm::vec4(1.f), kPortraitSize * 0.5f);
  auto& enemyImg = Node(ui, "EnemyImage", {1.f, 1.f}, {-(layout::kEdge + kPortraitSize * 0.5f), portraitY},
                        {kPortraitSize, kPortraitSize});
  bf.enemyImage = &Image(enemyImg, glm::vec4(1.f), kPortraitSize * 0.5f);
  const float statY = -(kTopBarTop + kNameHeight + 2.f + kBarHeight + 8.f + kStatHeight * 0.5f);
  bf.playerAtk = &Stat(ui, "PlayerAtk", "ATK", true, statY);
  bf.playerSpeed = &Stat(ui, "PlayerSpeed", "SPD", true, statY - kStatHeight);
  bf.enemyAtk = &Stat(ui, "EnemyAtk", "ATK", false, statY);
  bf.enemySpeed = &Stat(ui, "EnemySpeed", "SPD", false, statY - kStatHeight);
  // Under the no-internet strip's band: the battle name, and the back button at the left.
  const float secondRowY = -(kUnderStrip + kSecondRowHeight * 0.5f);
  auto& label = Text(ui, "BattleName", "", 56.f, {0.5f, 1.f}, {0.f, secondRowY}, {440.f, kSecondRowHeight});
  label.Object().Add<BattleNameNew>().text = &label;

  auto& gaugeBack = Node(ui, "GaugeBack", {0.f, 0.5f}, {layout::kEdge + 24.f, -40.f}, {48.f, 560.f});
  Image(gaugeBack, {0.f, 0.f, 0.f, 0.5f}, 20.f);
  auto& gauge = world.Create("Power", &gaugeBack);
  gauge.Add<eng::UiRect>().Stretch();
  auto& power = Image(gauge, {1.f, 0.6f, 0.1f, 1.f}, 20.f);
  power.fillMethod = eng::FillMethod::Vertical;
  power.SetFillAmount(0.f);
  power.raycastTarget = false;
  bf.Power = &power;

  // The tap area over the lower screen, above the banner; child 0 the hint shown during the countdown.
  auto& tapObj = world.Create("TapTap", &ui);
  {
    auto& r = tapObj.Add<eng::UiRect>();
    r.anchorMin = {0.f, 0.f};
    r.anchorMax = {1.f, 0.f};
    r.pivot = {0.5f, 0.f};
    r.anchoredPosition = {0.f, layout::kBannerReserve + 10.f};
    r.sizeDelta = {0.f, 1150.f};
  }
  Image(tapObj, {1.f, 1.f, 1.f, 0.f});
  auto& tapButton = tapObj.Add<eng::UiButton>();
  tapButton.pressAnimation = false;
  tapButton.onClick.AddListener([&bf] { bf.TapTap(); });
  Text(tapObj, "TapHint", "Tap fast to charge!", 56.f, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 100.f});
  tapObj.SetActive(false);
  bf.taptap = &tapObj;

  auto& circleObj = Node(ui, "Circle", {0.5f, 0.5f}, {0.f, 0.f}, {320.f, 320.f});
  auto& circle = Image(circleObj, {1.f, 1.f, 1.f, 0.6f}, 160.f);
  circle.fillMethod = eng::FillMethod::Radial360;
  circle.fillOrigin = eng::FillOrigin::Top;
  circle.raycastTarget = false;
  circle.SetEnabled(false);
  auto& countdown = Text(ui, "Countdown", "", 140.f, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 200.f});

  auto& atkButton = Button(ui, "AttackButton", "Attack!", {0.5f, 0.f}, {0.f, layout::kBannerReserve + 115.f},
                           {440.f, 170.f}, {0.95f, 0.35f, 0.2f, 1.f});
  atkButton.Object().tag = "AttackBtn";
  auto& atkSource = atkButton.Object().Add<eng::AudioSource>();
  atkSource.clip = eng::AudioClips::Load(world, "Audio/Countdown");
  auto& atk = atkButton.Object().Add<AttackButtonNew>();
  atk.BattleCanvas = &ui;
  atk.TapTapButton = &tapObj;
  atk.countdownText = &countdown;
  atk.Circle = &circle;
  atk.fightSound = atkSource.clip;

  auto& cancelButton =
      Button(ui, "CancelButton", "\u25c0 Back", {0.f, 1.f}, {layout::kEdge + 100.f, secondRowY},
             {200.f, kSecondRowHeight}, {0.5f, 0.5f, 0.55f, 1.f});
  cancelButton.Object().Child(0)->Get<eng::UiText>()->fontSize = 40.f;
  cancelButton.Object().Add<LabelFollowsImage>().image = cancelButton.Object().Get<eng::UiImage>();
  auto& cancel = cancelButton.Object().Add<CancelButtonNew>();

  // Win screen: panel with the reward and the two collect buttons.
  auto& winObj = world.Create("WinScreen", &ui);
  winObj.Add<eng::UiRect>().Stretch();
  auto& win = winObj.Add<WinScreenNew>();
  auto& winPanel = Panel(winObj, "WinPanel");
  // The result screens' titles sit under the battle name's row; everything keeps off the banner.
  Text(winPanel, "WinTitle", "YOU WIN!", 120.f, {0.5f, 0.5f}, {0.f, 380.f}, {900.f, 180.f}).colour = {
      1.f, 0.85f, 0.25f, 1.f};
  Text(winPanel, "WinCoinTitle", "Reward", 56.f, {0.5f, 0.5f}, {0.f, 230.f}, {880.f, 80.f});
  win.coinText = &Text(winPanel, "WinCoin", "", 90.f, {0.5f, 0.5f}, {0.f, 130.f}, {800.f, 130.f});
  win.coinText->colour = {1.f, 0.85f, 0.25f, 1.f};
  Button(winPanel, "WinCollect", "Collect", {0.5f, 0.5f}, {0.f, -150.f}, {460.f, 150.f},
         {0.3f, 0.75f, 0.3f, 1.f})
      .onClick.AddListener([&win] { win.GetCoin(); });
  Button(winPanel, "WinCollectX3", "Collect x3 (video)", {0.5f, 0.5f}, {0.f, -340.f}, {620.f, 150.f},
         {0.95f, 0.65f, 0.15f, 1.f})
      .onClick.AddListener([&win] { win.GetX3Coin(); });
  winPanel.SetActive(false);
  win.canvasParent = &ui;

  // Lose screen: back to the playground (neither button pays), and the consolation reward.
  auto& loseObj = world.Create("LoseScreen", &ui);
  loseObj.Add<eng::UiRect>().Stretch();
  auto& lose = loseObj.Add<LoseScreenNew>();
  auto& losePanel = Panel(loseObj, "LosePanel");
  Text(losePanel, "LoseTitle", "YOU LOSE", 120.f, {0.5f, 0.5f}, {0.f, 380.f}, {900.f, 180.f}).colour = {
      0.9f, 0.3f, 0.25f, 1.f};
  Button(losePanel, "LoseCollect", "Continue", {0.5f, 0.5f}, {0.f, -260.f}, {460.f, 150.f},
         {0.3f, 0.75f, 0.3f, 1.f})
      .onClick.AddListener([&lose] { lose.GetCoin(); });
  Button(losePanel, "LoseCollectX3", "Back to field", {0.5f, 0.5f}, {0.f, -440.f}, {460.f, 150.f},
         {0.5f, 0.5f, 0.55f, 1.f})
      .onClick.AddListener([&lose] { lose.GetX3Coin(); });
  auto& rewardObj = world.Create("LoseReward", &losePanel);
  rewardObj.Add<eng::UiRect>().Stretch();
  auto& loseReward = rewardObj.Add<LoseReward>();
  auto& rewardPanel = world.Create("LoseRewardPanel", &rewardObj);
  rewardPanel.Add<eng::UiRect>().Stretch();
  Text(rewardPanel, "LoseRewardTitle", "Consolation gold", 56.f, {0.5f, 0.5f}, {0.f, 220.f}, {880.f, 80.f});
  loseReward.rewardText =
      &Text(rewardPanel, "LoseRewardAmount", "", 80.f, {0.5f, 0.5f}, {0.f, 115.f}, {800.f, 120.f});
  loseReward.rewardText->colour = {1.f, 0.85f, 0.25f, 1.f};
  Button(rewardPanel, "LoseRewardButton", "Watch video", {0.5f, 0.5f}, {0.f, -70.f}, {520.f, 150.f},
         {0.95f, 0.65f, 0.15f, 1.f})
      .onClick.AddListener([&loseReward] { loseReward.GetReward(); });
  rewardPanel.SetActive(false);
  loseReward.canvas = &rewardPanel;
  losePanel.SetActive(false);
  lose.canvasParent = &ui;
  lose.loseReward = &loseReward;
  ui.SetActive(false);

  // The battle button on the playground screen (or on its own canvas while there is none).
  eng::SceneObject* entryParent = refs.playgroundUI;
  if (!entryParent) {
    auto& entry = world.Create("BattleEntry");
    auto& entryCanvas = entry.Add<eng::Canvas>();
    entryCanvas.referenceResolution = {1080.f, 1920.f};
    entryCanvas.matchWidthOrHeight = 0.5f;
    entryCanvas.sortOrder = 5;
    entryParent = &world.Create("BattleEntryUI", &entry);
    entryParent->Add<eng::UiRect>().Stretch();
  }
  // At the right of the playground's action row.
  auto& battleBtnObj =
      Button(*entryParent, "BattleButton", "BATTLE", {1.f, 0.f},
             {-(layout::kEdge + 130.f), layout::kActionRowBottom + layout::kActionHeight * 0.5f},
             {260.f, layout::kActionHeight}, {0.9f, 0.25f, 0.2f, 1.f});
  auto& battleButton = battleBtnObj.Object().Add<BattleButtonNew>();
  battleButton.battleCanvas = &canvasRoot;

  auto& rotate = rig.Add<RotateBattleCamNew>();
  rotate.swipeArea = &viewRect;

  auto& swap = world.Create("PlaygroundUI").Add<PlaygroundUINew>();
  swap.playgroundUI = entryParent;
  swap.battleUI = &ui;

  // Wiring of the subjects.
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
  rotate.winScreen = &win;
  swap.battleBtn = &battleButton;
  swap.loseScreen = &lose;
  swap.cancelButton = &cancel;
  swap.gameValues = values;
  swap.attackButton = &atk;

  refs.battleUI = &ui;
  if (values) {
    values->battleUI = &ui;
    if (!values->playgroundUI) values->playgroundUI = refs.playgroundUI;
  }
}

}  // namespace game
