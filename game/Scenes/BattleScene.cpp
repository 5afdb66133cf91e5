#include "Scenes/BattleScene.h"

#include <memory>
#include <string>

#include "AttackButtonNew.h"
#include "BattleButtonNew.h"
#include "BattleFieldNew.h"
#include "BattleNameNew.h"
#include "BattleState.h"
#include "CancelButtonNew.h"
#include "GameValuesNew.h"
#include "HPNew.h"
#include "LoseReward.h"
#include "LoseScreenNew.h"
#include "PlaygroundUINew.h"
#include "RotateBattleCamNew.h"
#include "Scenes/FightAnimation.h"
#include "Scenes/FighterModels.h"
#include "Scenes/Scenes.h"
#include "WinScreenNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "render/Camera.h"
#include "render/Layers.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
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

// One hit-point panel: bar (child 0), name (child 1), hit points (child 2).
void HpPanel(eng::SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec4 colour) {
  auto& panel = Node(parent, name, anchor, pos, {440.f, 90.f});
  auto& barObj = parent.GetWorld().Create("Bar", &panel);
  barObj.Add<eng::UiRect>().Stretch();
  auto& bar = Image(barObj, colour, 12.f);
  bar.fillMethod = eng::FillMethod::Horizontal;
  Text(panel, "Name", "", 36.f, {0.5f, 1.f}, {0.f, 30.f}, {440.f, 50.f});
  Text(panel, "Hp", "", 34.f);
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
  camObj.localPosition = {0.f, 0.6f, 5.f};
  camObj.SetLocalEulerAngles({6.f, 180.f, 0.f});
  auto& cam = camObj.Add<eng::Camera>();
  cam.fieldOfView = kBattleFov;
  cam.cullingMask = eng::LayerBit(canvasCam);
  cam.clearColour = {0.12f, 0.1f, 0.2f, 1.f};
  cam.targetTexture = std::make_shared<eng::RenderTexture>(eng::RenderTexture{720, 1280, kBattleViewTexture});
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

  auto& view = world.Create("BattleView", &ui);
  auto& viewRect = view.Add<eng::UiRect>();
  viewRect.Stretch();
  auto& viewImage = Image(view, glm::vec4(1.f));
  viewImage.renderTexture = kBattleViewTexture;
  viewImage.raycastTarget = false;

  auto& hpObj = Node(ui, "HP", {0.5f, 1.f}, {0.f, -220.f}, {1000.f, 120.f});
  HpPanel(hpObj, "AllyHp", {0.f, 0.5f}, {240.f, 0.f}, {0.3f, 0.85f, 0.35f, 1.f});
  HpPanel(hpObj, "EnemyHp", {1.f, 0.5f}, {-240.f, 0.f}, {0.9f, 0.3f, 0.25f, 1.f});
  auto& hp = hpObj.Add<HPNew>();
  hp.bf = &bf;

  auto& playerImg = Node(ui, "PlayerImage", {0.f, 1.f}, {110.f, -90.f}, {150.f, 150.f});
  bf.playerImage = &Image(playerImg, glm::vec4(1.f), 75.f);
  auto& enemyImg = Node(ui, "EnemyImage", {1.f, 1.f}, {-110.f, -90.f}, {150.f, 150.f});
  bf.enemyImage = &Image(enemyImg, glm::vec4(1.f), 75.f);
  bf.playerAtk = &Text(ui, "PlayerAtk", "", 36.f, {0.f, 1.f}, {200.f, -330.f}, {360.f, 50.f});
  bf.playerSpeed = &Text(ui, "PlayerSpeed", "", 36.f, {0.f, 1.f}, {200.f, -380.f}, {360.f, 50.f});
  bf.enemyAtk = &Text(ui, "EnemyAtk", "", 36.f, {1.f, 1.f}, {-200.f, -330.f}, {360.f, 50.f});
  bf.enemySpeed = &Text(ui, "EnemySpeed", "", 36.f, {1.f, 1.f}, {-200.f, -380.f}, {360.f, 50.f});
  auto& label = Text(ui, "BattleName", "", 56.f, {0.5f, 1.f}, {0.f, -70.f}, {600.f, 80.f});
  label.Object().Add<BattleNameNew>().text = &label;

  auto& gaugeBack = Node(ui, "GaugeBack", {0.f, 0.5f}, {70.f, 0.f}, {60.f, 600.f});
  Image(gaugeBack, {0.f, 0.f, 0.f, 0.5f}, 20.f);
  auto& gauge = world.Create("Power", &gaugeBack);
  gauge.Add<eng::UiRect>().Stretch();
  auto& power = Image(gauge, {1.f, 0.6f, 0.1f, 1.f}, 20.f);
  power.fillMethod = eng::FillMethod::Vertical;
  power.SetFillAmount(0.f);
  power.raycastTarget = false;
  bf.Power = &power;

  // The tap area over the lower screen; child 0 the hint shown during the countdown.
  auto& tapObj = Node(ui, "TapTap", {0.5f, 0.f}, {0.f, 700.f}, {1080.f, 1200.f});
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

  auto& atkButton = Button(ui, "AttackButton", "Attack!", {0.5f, 0.f}, {0.f, 260.f}, {460.f, 170.f},
                           {0.95f, 0.35f, 0.2f, 1.f});
  atkButton.Object().tag = "AttackBtn";
  auto& atkSource = atkButton.Object().Add<eng::AudioSource>();
  atkSource.clip = eng::AudioClips::Load(world, "Audio/Countdown");
  auto& atk = atkButton.Object().Add<AttackButtonNew>();
  atk.BattleCanvas = &ui;
  atk.TapTapButton = &tapObj;
  atk.countdownText = &countdown;
  atk.Circle = &circle;
  atk.fightSound = atkSource.clip;

  auto& cancelButton = Button(ui, "CancelButton", "Back", {0.f, 0.f}, {150.f, 100.f}, {220.f, 110.f},
                              {0.5f, 0.5f, 0.55f, 1.f});
  auto& cancel = cancelButton.Object().Add<CancelButtonNew>();

  // Win screen: panel with the reward and the two collect buttons.
  auto& winObj = world.Create("WinScreen", &ui);
  winObj.Add<eng::UiRect>().Stretch();
  auto& win = winObj.Add<WinScreenNew>();
  auto& winPanel = Panel(winObj, "WinPanel");
  Text(winPanel, "WinTitle", "YOU WIN!", 120.f, {0.5f, 0.5f}, {0.f, 400.f}, {1000.f, 180.f}).colour = {
      1.f, 0.85f, 0.25f, 1.f};
  win.coinText = &Text(winPanel, "WinCoin", "", 90.f, {0.5f, 0.5f}, {0.f, 150.f}, {800.f, 130.f});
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
  Text(losePanel, "LoseTitle", "YOU LOSE", 120.f, {0.5f, 0.5f}, {0.f, 500.f}, {1000.f, 180.f}).colour = {
      0.9f, 0.3f, 0.25f, 1.f};
  Button(losePanel, "LoseCollect", "Continue", {0.5f, 0.5f}, {0.f, -300.f}, {460.f, 150.f},
         {0.3f, 0.75f, 0.3f, 1.f})
      .onClick.AddListener([&lose] { lose.GetCoin(); });
  Button(losePanel, "LoseCollectX3", "Back to field", {0.5f, 0.5f}, {0.f, -480.f}, {460.f, 150.f},
         {0.5f, 0.5f, 0.55f, 1.f})
      .onClick.AddListener([&lose] { lose.GetX3Coin(); });
  auto& rewardObj = world.Create("LoseReward", &losePanel);
  rewardObj.Add<eng::UiRect>().Stretch();
  auto& loseReward = rewardObj.Add<LoseReward>();
  auto& rewardPanel = world.Create("LoseRewardPanel", &rewardObj);
  rewardPanel.Add<eng::UiRect>().Stretch();
  Text(rewardPanel, "LoseRewardTitle", "Consolation gold", 60.f, {0.5f, 0.5f}, {0.f, 220.f}, {900.f, 90.f});
  loseReward.rewardText =
      &Text(rewardPanel, "LoseRewardAmount", "", 80.f, {0.5f, 0.5f}, {0.f, 110.f}, {800.f, 120.f});
  Button(rewardPanel, "LoseRewardButton", "Watch video", {0.5f, 0.5f}, {0.f, -80.f}, {520.f, 150.f},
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
  auto& battleBtnObj = Button(*entryParent, "BattleButton", "BATTLE", {1.f, 0.f}, {-170.f, 330.f},
                              {280.f, 150.f}, {0.9f, 0.25f, 0.2f, 1.f});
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
  InstallBattleState(world);
}

}  // namespace game
