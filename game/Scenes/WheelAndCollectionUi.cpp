// Scene 1 part: the fortune wheel, the collection with the showroom, the mini-game entry. The
// screens leave the playground's top bar and level row in sight under a light shade (the gold counter
// and the level stay readable while the wheel pays), and start under the no-internet strip's band:
// title row, then the content, with the bottom kept free for the banner.
#include "Scenes/WheelAndCollectionUi.h"

#include <memory>
#include <string>

#include "BannerSpaceNew.h"
#include "CollectionCardNew.h"
#include "CollectionScreenNew.h"
#include "ErrorAdsNew.h"
#include "GameValuesNew.h"
#include "MiniGameButtonNew.h"
#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"
#include "Plugin/FortuneWheel/Scripts/SpinRewardNew.h"
#include "Scenes/FighterModels.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "Scenes/SpriteCatalogue.h"
#include "Scenes/UiKit.h"
#include "ScreenOwner.h"
#include "SpeedBagNew.h"
#include "UiManagerMainNew.h"
#include "audio/AudioSource.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "scene/Layers.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace game {

namespace {

using namespace kit;

constexpr int kCardColumns = 3;
constexpr int kCardRows = 4;
constexpr float kWheelSize = 760.f;
constexpr float kSectorSize = 200.f;
// From the top: the title row with the close button, under the no-internet strip's band.
constexpr float kTitleTop = layout::kStripTop + layout::kStripHeight + 12.f;
constexpr float kTitleHeight = 110.f;
constexpr float kContentTop = kTitleTop + kTitleHeight + 10.f;
constexpr float kBottom = layout::kBannerReserve + 16.f;  // the lowest a button goes, from the bottom
const glm::vec3 kShowroomPlace{-3000.f, 0.f, 0.f};        // far beyond the main camera's far plane

const glm::vec4 kSectorColours[] = {
    {0.95f, 0.3f, 0.3f, 1.f},   {0.98f, 0.62f, 0.2f, 1.f},  {0.98f, 0.85f, 0.25f, 1.f},
    {0.45f, 0.82f, 0.35f, 1.f}, {0.25f, 0.75f, 0.85f, 1.f}, {0.35f, 0.5f, 0.95f, 1.f},
    {0.65f, 0.4f, 0.9f, 1.f},   {0.95f, 0.45f, 0.75f, 1.f},
};

constexpr float kWheelButtonCorner = 28.f;

eng::SceneObject& Screen(eng::SceneObject& canvas, const char* name, const char* title) {
  // Takes every press: the playground below sees none.
  auto& panel = Panel(canvas, name, Fill(), {0.f, 0.f, 0.f, 0.4f}).Object();
  panel.Add<BannerSpaceNew>().canvas = canvas.Get<eng::Canvas>();
  // The screen's own backdrop, from under the level row down past the bottom edge (its lower corners
  // out of sight, however far the screen rises over the banner).
  constexpr float kBelow = 460.f;
  Backdrop(panel, "Backdrop",
           Span(eng::anchor::kStretch, {0.f, -kBelow}, {0.f, kBelow - (layout::kStripTop - 10.f)},
                eng::anchor::kBottom),
           {0.06f, 0.07f, 0.14f, 1.f}, 48.f);
  // The title, between the screen's side margin and the close button.
  Label(panel, "Title", title, {80.f, kGold},
        Span(eng::anchor::kTopRow, {0.f, -(kTitleTop + kTitleHeight * 0.5f)},
             {-2.f * (layout::kEdge + kTitleHeight + 20.f), kTitleHeight}));
  return panel;
}

eng::UiButton& CloseButton(eng::SceneObject& panel, const char* name) {
  return Button(
      panel, name,
      At(eng::anchor::kTopRight, {-(layout::kEdge + kTitleHeight * 0.5f), -(kTitleTop + kTitleHeight * 0.5f)},
         {kTitleHeight, kTitleHeight}),
      kRed, "\u2715", 60.f, "Label", kWheelButtonCorner);  // a cross
}

void CloseButton(eng::SceneObject& panel, const char* name, UiManagerMainNew& ui) {
  CloseButton(panel, name).onClick.AddListener([&ui] { ui.Close(); });
}

SpinRewardNew& BuildWheel(eng::SceneObject& panel, FortuneWheelManagerNew& wheel) {
  constexpr float kWheelTop = kContentTop + 20.f, kWheelBottom = kWheelTop + kWheelSize + 40.f;
  constexpr float kRimSize = kWheelSize + 40.f;
  auto& wheelObj =
      Backdrop(panel, "Wheel",
               At(eng::anchor::kTop, {0.f, -(kWheelTop + kWheelBottom) * 0.5f}, {kRimSize, kRimSize}),
               {0.55f, 0.35f, 0.12f, 1.f}, kRimSize * 0.5f)
          .Object();
  Backdrop(wheelObj, "WheelFace", At(eng::anchor::kCentre, {0.f, 0.f}, {kWheelSize, kWheelSize}),
           {0.98f, 0.95f, 0.86f, 1.f}, kWheelSize * 0.5f);
  wheel.radius = kWheelSize * 0.5f - kSectorSize * 0.5f - 16.f;
  for (size_t i = 0; i < wheel.sectors.size(); ++i) {
    auto& sector = Backdrop(wheelObj, "Sector" + std::to_string(i),
                            At(eng::anchor::kCentre, {0.f, 0.f}, {kSectorSize, kSectorSize}),
                            kSectorColours[i % std::size(kSectorColours)], kSectorSize * 0.5f);
    wheel.sectorRects.push_back(sector.Object().Get<eng::UiRect>());
    wheel.sectorLabels.push_back(&Label(sector.Object(), "Label", "", 40.f));
  }
  Backdrop(wheelObj, "WheelHub", At(eng::anchor::kCentre, {0.f, 0.f}, {150.f, 150.f}),
           {0.55f, 0.35f, 0.12f, 1.f}, 75.f);
  // The pointer over the top of the wheel: the sector under it is the one paid.
  Backdrop(wheelObj, "WheelPointer", At(eng::anchor::kTop, {0.f, -10.f}, {56.f, 110.f}),
           {0.85f, 0.12f, 0.12f, 1.f}, 20.f);

  // Under the wheel: the free-spin countdown and the result; the spin buttons at the bottom.
  wheel.freeSpinText = &Label(panel, "FreeSpinText", "", 48.f,
                              At(eng::anchor::kTop, {0.f, -(kWheelBottom + 85.f)}, {880.f, 130.f}));
  wheel.resultText = &Label(panel, "WheelResult", "", {56.f, kGold},
                            At(eng::anchor::kTop, {0.f, -(kWheelBottom + 235.f)}, {880.f, 150.f}));

  auto& spin = Button(panel, "SpinButton", At(eng::anchor::kBottom, {-225.f, kBottom + 90.f}, {400.f, 160.f}),
                      {0.3f, 0.75f, 0.3f, 1.f}, "SPIN", 64.f, "Label", kWheelButtonCorner);
  spin.onClick.AddListener([&wheel] { wheel.Spin(); });
  wheel.spinButton = &spin;
  wheel.spinLabel = spin.Object().Child(0)->Get<eng::UiText>();
  // Used for today: plainly grey, not a lighter green.
  spin.disabledTint = {0.42f, 0.42f, 0.46f, 1.f};

  auto& video =
      Button(panel, "SpinVideoButton", At(eng::anchor::kBottom, {225.f, kBottom + 90.f}, {400.f, 160.f}),
             {0.95f, 0.6f, 0.15f, 1.f}, "SPIN\n(VIDEO)", 52.f, "Label", kWheelButtonCorner);
  auto& reward = video.Object().Add<SpinRewardNew>();
  reward.wheel = &wheel;
  video.onClick.AddListener([&reward] { reward.OnClick(); });
  return reward;
}

void BuildShowroom(eng::World& world, CollectionScreenNew& screen) {
  const int layer = eng::Layers::Of(world).IndexOf("CanvasCam");
  screen.standLayer = layer < 0 ? 0 : layer;
  auto& stand = world.Create("ShowroomStand");
  stand.SetLocalPosition(kShowroomPlace);
  stand.layer = screen.standLayer;
  stand.Add<eng::MeshRenderer>("cylinder", glm::vec4(0.35f, 0.32f, 0.45f, 1.f), glm::vec3(1.6f, 0.16f, 1.6f))
      .offset = {0.f, -0.08f, 0.f};
  auto& holder = world.Create("ShowroomModel", &stand);
  holder.layer = screen.standLayer;
  screen.stand = &stand;
  screen.modelHolder = &holder;

  auto& camObj = world.Create("ShowroomCamera");
  camObj.SetLocalPosition(kShowroomPlace + glm::vec3(0.f, 1.25f, 3.6f));
  camObj.SetEulerAngles({8.f, 180.f, 0.f});  // back towards the stand, a little from above
  auto& camera = camObj.Add<eng::Camera>();
  camera.fieldOfView = 40.f;
  camera.cullingMask = eng::LayerBit(screen.standLayer);
  camera.clearColour = {0.16f, 0.18f, 0.3f, 1.f};
  camera.depth = -10.f;
  camera.targetTexture = std::make_shared<eng::RenderTexture>(eng::RenderTexture{512, 512, "ShowroomView"});
  screen.showroomCamera = &camObj;
  camObj.SetActive(false);
}

void BuildCollection(eng::SceneObject& panel, CollectionScreenNew& screen) {
  // From the top: the count, the showroom picture and what it shows; from the bottom: the page row
  // and the cards above it.
  screen.countText = &Label(panel, "CollectionCount", "", 40.f,
                            At(eng::anchor::kTop, {0.f, -(kContentTop + 25.f)}, {880.f, 56.f}));
  constexpr float kViewSize = 320.f;
  auto& picture =
      Backdrop(panel, "ShowroomView",
               At(eng::anchor::kTop, {0.f, -(kContentTop + 60.f + kViewSize * 0.5f)}, {kViewSize, kViewSize}),
               kWhite, 24.f);
  picture.renderTexture = "ShowroomView";
  screen.chosenText =
      &Label(panel, "ShowroomInfo", "", 38.f,
             At(eng::anchor::kTop, {0.f, -(kContentTop + 70.f + kViewSize + 48.f)}, {880.f, 96.f}));

  constexpr glm::vec2 kCardSize{292.f, 170.f};
  constexpr glm::vec2 kCardPitch{306.f, 182.f};
  constexpr float kPageRowHeight = 100.f;
  constexpr float kCardsBottom = kBottom + kPageRowHeight + 14.f;
  for (int i = 0; i < kCardColumns * kCardRows; ++i) {
    const int col = i % kCardColumns, row = i / kCardColumns;
    auto& cardObj =
        Node(panel, "Card" + std::to_string(i),
             At(eng::anchor::kBottom,
                {(static_cast<float>(col) - 1.f) * kCardPitch.x,
                 kCardsBottom + kCardSize.y * 0.5f + static_cast<float>(kCardRows - 1 - row) * kCardPitch.y},
                kCardSize));
    auto& card = cardObj.Add<CollectionCardNew>();
    card.frame = &Image(cardObj, {0.22f, 0.26f, 0.42f, 1.f}, 20.f);
    cardObj.Add<eng::UiButton>().pressedScale = 0.96f;
    // The portrait at the top left, level, income and hit points beside it, the name across the foot.
    card.portrait =
        &Backdrop(cardObj, "Portrait", At(eng::anchor::kCentre, {-88.f, 22.f}, {100.f, 106.f}), kWhite, 44.f);
    card.gloves = &Backdrop(card.portrait->Object(), "Gloves",
                            At(eng::anchor::kBottom, {0.f, 28.f}, {80.f, 38.f}), {1.f, 0.f, 0.f, 1.f}, 19.f);
    auto info = [&](const char* name, glm::vec2 at, float width, float size) {
      return &Label(cardObj, name, "", {size, kWhite, 2.f},
                    At(eng::anchor::kCentre, at, {width, size * 1.3f}));
    };
    card.levelText = info("Level", {52.f, 54.f}, 168.f, 30.f);
    card.incomeText = info("Income", {52.f, 18.f}, 168.f, 26.f);
    card.hpText = info("HP", {52.f, -16.f}, 168.f, 26.f);
    card.nameText = info("Name", {0.f, -58.f}, kCardSize.x - 20.f, 26.f);
    screen.cards.push_back(&card);
  }
  const float pageY = kBottom + kPageRowHeight * 0.5f;
  screen.pageText =
      &Label(panel, "CollectionPage", "", 44.f, At(eng::anchor::kBottom, {0.f, pageY}, {300.f, 80.f}));
  Button(panel, "CollectionPrevButton", At(eng::anchor::kBottom, {-290.f, pageY}, {220.f, kPageRowHeight}),
         kPageBlue, "\u25c0", 52.f, "Label", kWheelButtonCorner)
      .onClick.AddListener([&screen] { screen.PrevPage(); });
  Button(panel, "CollectionNextButton", At(eng::anchor::kBottom, {290.f, pageY}, {220.f, kPageRowHeight}),
         kPageBlue, "\u25b6", 52.f, "Label", kWheelButtonCorner)
      .onClick.AddListener([&screen] { screen.NextPage(); });
}

// The speed-bag round: score and time above, the bag with its beat ring in the middle (the whole
// middle of the screen takes taps), a word on each tap, and the result with its collect button.
void BuildSpeedBag(eng::World& world, eng::SceneObject& panel, UiManagerMainNew& ui) {
  (void)world;
  auto& game = panel.Add<SpeedBagNew>();
  game.manager = &ui;
  game.audioSource = &panel.Add<eng::AudioSource>();
  game.scoreText =
      &Label(panel, "SpeedBagScore", "Score 0", 64.f, At(eng::anchor::kTop, {-220.f, -480.f}, {420.f, 90.f}));
  game.timeText = &Label(panel, "SpeedBagTime", "18 s", {64.f, kGold},
                         At(eng::anchor::kTop, {220.f, -480.f}, {420.f, 90.f}));

  auto& tap = Button(panel, "SpeedBagTapArea", At(eng::anchor::kCentre, {0.f, -40.f}, {1000.f, 1100.f}),
                     {1.f, 1.f, 1.f, 0.f}, 0.f);
  tap.pressAnimation = false;
  tap.silent = true;                                 // each tap sounds its hit or miss
  tap.onPress.AddListener([&game] { game.Tap(); });  // a beat is judged at the moment of the press
  auto& area = tap.Object();
  // The bag hangs from a short strap; the ring closes in on it once a beat.
  Backdrop(area, "SpeedBagStrap", At(eng::anchor::kCentre, {0.f, 330.f}, {28.f, 200.f}),
           {0.35f, 0.25f, 0.2f, 1.f}, 10.f);
  game.bag = &Backdrop(area, "SpeedBag", At(eng::anchor::kCentre, {0.f, 60.f}, {340.f, 380.f}),
                       {0.8f, 0.15f, 0.15f, 1.f}, 170.f)
                  .Object();
  Backdrop(*game.bag, "SpeedBagShine", At(eng::anchor::kCentre, {-70.f, 90.f}, {90.f, 120.f}),
           {1.f, 1.f, 1.f, 0.35f}, 45.f);
  // Over the bag: a hollow rim, so the bag shows inside it.
  auto& ring = Backdrop(area, "SpeedBagRing", At(eng::anchor::kCentre, {0.f, 60.f}, {380.f, 380.f}),
                        {1.f, 0.85f, 0.25f, 0.9f});
  ring.sprite = kRingSprite;
  game.ring = &ring.Object();
  game.feedbackText =
      &Label(area, "SpeedBagFeedback", "", 84.f, At(eng::anchor::kCentre, {0.f, -300.f}, {900.f, 120.f}));
  Label(area, "SpeedBagHint", "Tap when the ring meets the bag", 40.f,
        At(eng::anchor::kCentre, {0.f, -420.f}, {960.f, 70.f}));

  auto& result = Panel(panel, "SpeedBagResult", At(eng::anchor::kCentre, {0.f, -40.f}, {860.f, 760.f}),
                       {0.12f, 0.14f, 0.26f, 0.97f}, 40.f)
                     .Object();
  Label(result, "SpeedBagResultTitle", "ROUND OVER", {80.f, kWhite},
        At(eng::anchor::kTop, {0.f, -110.f}, {800.f, 120.f}));
  game.resultText = &Label(result, "SpeedBagResultText", "", {72.f, kGold},
                           At(eng::anchor::kCentre, {0.f, 30.f}, {800.f, 220.f}));
  Button(result, "SpeedBagCollect", At(eng::anchor::kBottom, {0.f, 130.f}, {460.f, 150.f}), kGreen, "Collect",
         56.f)
      .onClick.AddListener([&ui] { ui.Close(); });
  result.SetActive(false);
  game.resultPanel = &result;

  // The question the X asks mid-round: over the whole panel, so the bag takes no taps meanwhile.
  auto& leave = Panel(panel, "SpeedBagLeave", Fill(), kDim).Object();
  auto& box = Panel(leave, "SpeedBagLeaveBox", At(eng::anchor::kCentre, {0.f, 0.f}, {860.f, 600.f}),
                    {0.16f, 0.18f, 0.28f, 1.f}, kDialogCorner)
                  .Object();
  Label(box, "SpeedBagLeaveQuestion", "Leave the round?", {70.f, kWhite},
        Pinned(eng::anchor::kTop, {0.f, -50.f}, {800.f, 120.f}));
  game.leaveText = &Label(box, "SpeedBagLeaveText", "", {44.f, kGold},
                          Pinned(eng::anchor::kCentre, {0.f, 30.f}, {800.f, 140.f}));
  Button(box, "SpeedBagLeaveButton", Pinned(eng::anchor::kBottom, {-200.f, 60.f}, {340.f, 130.f}), kRed,
         "LEAVE", 52.f)
      .onClick.AddListener([&game] { game.Leave(); });
  Button(box, "SpeedBagPlayOnButton", Pinned(eng::anchor::kBottom, {200.f, 60.f}, {340.f, 130.f}), kGreen,
         "PLAY ON", 52.f)
      .onClick.AddListener([&game] { game.PlayOn(); });
  leave.SetActive(false);
  game.leavePanel = &leave;
}

}  // namespace

void BuildWheelAndCollection(eng::World& world, SceneRefs& refs) {
  auto& root =
      CanvasRoot(world, "WheelCanvas", 55);  // over the playground screen, under the scene-flow dialogs
  auto& ui = root.Add<UiManagerMainNew>();
  auto& wheel = root.Add<FortuneWheelManagerNew>();

  // The entry buttons, in the playground's feature row above the field (free coins end the row).
  eng::SceneObject* buttonParent = refs.playgroundUI ? refs.playgroundUI : &root;
  auto entry = [&](const char* name, int index, glm::vec4 colour, const char* text) -> eng::UiButton& {
    return Button(*buttonParent, name,
                  At(eng::anchor::kTop, {layout::FeatureX(index), layout::FeatureY()},
                     {layout::kFeatureWidth, layout::kFeatureHeight}),
                  colour, text, 30.f, "Label", kWheelButtonCorner);
  };
  entry("WheelButton", 0, {0.95f, 0.5f, 0.15f, 1.f}, "WHEEL").onClick.AddListener([&ui] { ui.OpenWheel(); });
  entry("CollectionButton", 1, kPageBlue, "FIGHTERS").onClick.AddListener([&ui] { ui.OpenCollection(); });
  auto& miniObj = entry("MiniGameButton", 2, {0.45f, 0.45f, 0.55f, 1.f}, "MINI-GAME").Object();
  auto& mini = miniObj.Add<MiniGameButtonNew>();
  mini.manager = &ui;
  mini.label = miniObj.Child(0)->Get<eng::UiText>();

  auto& wheelPanel = Screen(root, "WheelPanel", "FORTUNE WHEEL");
  SpinRewardNew& spinReward = BuildWheel(wheelPanel, wheel);
  if (refs.errorAds) refs.errorAds->spin = &spinReward;
  CloseButton(wheelPanel, "WheelCloseButton", ui);
  ui.wheelPanel = &wheelPanel;

  auto& collectionPanel = Screen(root, "CollectionPanel", "COLLECTION");
  auto& screen = collectionPanel.Add<CollectionScreenNew>();
  screen.modelTemplate = FighterModelTemplate;
  BuildCollection(collectionPanel, screen);
  BuildShowroom(world, screen);
  CloseButton(collectionPanel, "CollectionCloseButton", ui);
  ui.collectionPanel = &collectionPanel;

  auto& miniPanel = Screen(root, "MiniGamePanel", "SPEED BAG");
  BuildSpeedBag(world, miniPanel, ui);
  SpeedBagNew* speedBag = miniPanel.Get<SpeedBagNew>();
  CloseButton(miniPanel, "MiniGameCloseButton").onClick.AddListener([speedBag] { speedBag->AskToLeave(); });
  ui.miniGamePanel = &miniPanel;

  wheelPanel.SetActive(false);
  collectionPanel.SetActive(false);
  miniPanel.SetActive(false);

  if (ScreenOwner* screens = ScreensOf(refs)) {
    eng::Canvas* canvas = root.Get<eng::Canvas>();
    const auto close = [&ui] {
      ui.Close();
      return true;
    };
    // While the wheel turns the back key waits for its result, as the wheel's own flow does.
    screens->Register("Wheel", &wheelPanel)
        .OnBack([close] {
          const GameValuesNew* values = GameValuesNew::values;
          return values && values->spining ? true : close();
        })
        .Raises(canvas);
    screens->Register("Collection", &collectionPanel).OnBack(close).Raises(canvas);
    screens->Register("MiniGame", &miniPanel)
        .OnBack([speedBag] {
          speedBag->Back();
          return true;
        })
        .Raises(canvas);
  }
}

}  // namespace game
