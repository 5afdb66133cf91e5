// Scene 1 part: the fortune wheel, the collection with the showroom, the mini-game entry. The
// screens leave the playground's top bar and level row in sight under a light shade (the gold counter
// and the level stay readable while the wheel pays), and start under the no-internet strip's band:
// title row, then the content, with the bottom kept free for the banner.
#include "Scenes/WheelAndCollectionUi.h"

#include <memory>
#include <string>

#include "CollectionCardNew.h"
#include "CollectionScreenNew.h"
#include "MiniGameButtonNew.h"
#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"
#include "Plugin/FortuneWheel/Scripts/SpinRewardNew.h"
#include "Scenes/FighterModels.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "UiManagerMainNew.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "scene/Layers.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {

namespace {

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

eng::UiRect& Place(eng::SceneObject& obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rect = obj.Add<eng::UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

eng::UiRect& Centred(eng::SceneObject& obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rect = Place(obj, anchor, position, size);
  rect.pivot = {0.5f, 0.5f};
  return rect;
}

eng::UiText& Text(eng::SceneObject& parent, const char* name, const std::string& text, float size,
                  glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  Centred(obj, anchor, position, box);
  auto& label = obj.Add<eng::UiText>();
  label.text = text;
  label.fontSize = size;
  label.bold = true;
  label.outlineWidth = 3.f;
  return label;
}

eng::UiImage& Panel(eng::SceneObject& obj, glm::vec4 colour, float corner = 0.f) {
  auto& image = obj.Add<eng::UiImage>();
  image.colour = colour;
  image.cornerRadius = corner;
  return image;
}

// A rounded button with a stretched label; returns the label.
eng::UiText& Button(eng::SceneObject& obj, glm::vec4 colour, const std::string& text, float textSize) {
  Panel(obj, colour, 28.f);
  obj.Add<eng::UiButton>();
  auto& labelObj = obj.GetWorld().Create("Label", &obj);
  labelObj.Add<eng::UiRect>().Stretch();
  auto& label = labelObj.Add<eng::UiText>();
  label.text = text;
  label.fontSize = textSize;
  label.bold = true;
  label.outlineWidth = 3.f;
  return label;
}

eng::SceneObject& Screen(eng::World& world, eng::SceneObject& canvas, const char* name, const char* title) {
  auto& panel = world.Create(name, &canvas);
  panel.Add<eng::UiRect>().Stretch();
  Panel(panel, {0.f, 0.f, 0.f, 0.4f});  // takes every press: the playground below sees none
  // The screen's own backdrop, from under the level row down past the bottom edge (its lower corners
  // out of sight).
  auto& backdrop = world.Create("Backdrop", &panel);
  auto& rect = backdrop.Add<eng::UiRect>();
  rect.Stretch();
  rect.pivot = {0.5f, 0.f};
  rect.anchoredPosition = {0.f, -60.f};
  rect.sizeDelta = {0.f, 60.f - (layout::kStripTop - 10.f)};
  Panel(backdrop, {0.06f, 0.07f, 0.14f, 1.f}, 48.f).raycastTarget = false;
  // The title, between the screen's side margin and the close button.
  auto& titleObj = world.Create("Title", &panel);
  auto& titleRect = titleObj.Add<eng::UiRect>();
  titleRect.anchorMin = {0.f, 1.f};
  titleRect.anchorMax = {1.f, 1.f};
  titleRect.anchoredPosition = {0.f, -(kTitleTop + kTitleHeight * 0.5f)};
  titleRect.sizeDelta = {-2.f * (layout::kEdge + kTitleHeight + 20.f), kTitleHeight};
  auto& label = titleObj.Add<eng::UiText>();
  label.text = title;
  label.fontSize = 80.f;
  label.bold = true;
  label.outlineWidth = 3.f;
  label.colour = {1.f, 0.85f, 0.25f, 1.f};
  return panel;
}

void CloseButton(eng::World& world, eng::SceneObject& panel, const char* name, UiManagerMainNew& ui) {
  auto& close = world.Create(name, &panel);
  Centred(close, {1.f, 1.f}, {-(layout::kEdge + kTitleHeight * 0.5f), -(kTitleTop + kTitleHeight * 0.5f)},
          {kTitleHeight, kTitleHeight});
  Button(close, {0.85f, 0.25f, 0.2f, 1.f}, "\u2715", 60.f);  // a cross
  close.Get<eng::UiButton>()->onClick.AddListener([&ui] { ui.Close(); });
}

void BuildWheel(eng::World& world, eng::SceneObject& panel, FortuneWheelManagerNew& wheel) {
  auto& wheelObj = world.Create("Wheel", &panel);
  constexpr float kWheelTop = kContentTop + 20.f, kWheelBottom = kWheelTop + kWheelSize + 40.f;
  Centred(wheelObj, {0.5f, 1.f}, {0.f, -(kWheelTop + kWheelBottom) * 0.5f},
          {kWheelSize + 40.f, kWheelSize + 40.f});
  Panel(wheelObj, {0.55f, 0.35f, 0.12f, 1.f}, (kWheelSize + 40.f) * 0.5f).raycastTarget = false;
  auto& face = world.Create("WheelFace", &wheelObj);
  Centred(face, {0.5f, 0.5f}, {0.f, 0.f}, {kWheelSize, kWheelSize});
  Panel(face, {0.98f, 0.95f, 0.86f, 1.f}, kWheelSize * 0.5f).raycastTarget = false;
  wheel.radius = kWheelSize * 0.5f - kSectorSize * 0.5f - 16.f;
  for (size_t i = 0; i < wheel.sectors.size(); ++i) {
    auto& sector = world.Create("Sector" + std::to_string(i), &wheelObj);
    wheel.sectorRects.push_back(&Centred(sector, {0.5f, 0.5f}, {0.f, 0.f}, {kSectorSize, kSectorSize}));
    Panel(sector, kSectorColours[i % std::size(kSectorColours)], kSectorSize * 0.5f).raycastTarget = false;
    auto& labelObj = world.Create("Label", &sector);
    labelObj.Add<eng::UiRect>().Stretch();
    auto& label = labelObj.Add<eng::UiText>();
    label.fontSize = 40.f;
    label.bold = true;
    label.outlineWidth = 3.f;
    wheel.sectorLabels.push_back(&label);
  }
  auto& hub = world.Create("WheelHub", &wheelObj);
  Centred(hub, {0.5f, 0.5f}, {0.f, 0.f}, {150.f, 150.f});
  Panel(hub, {0.55f, 0.35f, 0.12f, 1.f}, 75.f).raycastTarget = false;
  // The pointer over the top of the wheel: the sector under it is the one paid.
  auto& pointer = world.Create("WheelPointer", &wheelObj);
  Centred(pointer, {0.5f, 1.f}, {0.f, -10.f}, {56.f, 110.f});
  Panel(pointer, {0.85f, 0.12f, 0.12f, 1.f}, 20.f).raycastTarget = false;

  // Under the wheel: the free-spin countdown and the result; the spin buttons at the bottom.
  wheel.freeSpinText =
      &Text(panel, "FreeSpinText", "", 48.f, {0.5f, 1.f}, {0.f, -(kWheelBottom + 85.f)}, {880.f, 130.f});
  wheel.resultText =
      &Text(panel, "WheelResult", "", 56.f, {0.5f, 1.f}, {0.f, -(kWheelBottom + 235.f)}, {880.f, 150.f});
  wheel.resultText->colour = {1.f, 0.85f, 0.25f, 1.f};

  auto& spin = world.Create("SpinButton", &panel);
  Centred(spin, {0.5f, 0.f}, {-225.f, kBottom + 90.f}, {400.f, 160.f});
  Button(spin, {0.3f, 0.75f, 0.3f, 1.f}, "SPIN", 64.f);
  spin.Get<eng::UiButton>()->onClick.AddListener([&wheel] { wheel.Spin(); });
  wheel.spinButton = spin.Get<eng::UiButton>();

  auto& video = world.Create("SpinVideoButton", &panel);
  Centred(video, {0.5f, 0.f}, {225.f, kBottom + 90.f}, {400.f, 160.f});
  Button(video, {0.95f, 0.6f, 0.15f, 1.f}, "SPIN\n(VIDEO)", 52.f);
  auto& reward = video.Add<SpinRewardNew>();
  reward.wheel = &wheel;
  video.Get<eng::UiButton>()->onClick.AddListener([&reward] { reward.OnClick(); });
}

void BuildShowroom(eng::World& world, CollectionScreenNew& screen) {
  const int layer = eng::Layers::Of(world).IndexOf("CanvasCam");
  screen.standLayer = layer < 0 ? 0 : layer;
  auto& stand = world.Create("ShowroomStand");
  stand.localPosition = kShowroomPlace;
  stand.layer = screen.standLayer;
  stand.Add<eng::MeshRenderer>("cylinder", glm::vec4(0.35f, 0.32f, 0.45f, 1.f), glm::vec3(1.6f, 0.16f, 1.6f))
      .offset = {0.f, -0.08f, 0.f};
  auto& holder = world.Create("ShowroomModel", &stand);
  holder.layer = screen.standLayer;
  screen.stand = &stand;
  screen.modelHolder = &holder;

  auto& camObj = world.Create("ShowroomCamera");
  camObj.localPosition = kShowroomPlace + glm::vec3(0.f, 1.25f, 3.6f);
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

void BuildCollection(eng::World& world, eng::SceneObject& panel, CollectionScreenNew& screen) {
  // From the top: the count, the showroom picture and what it shows; from the bottom: the page row
  // and the cards above it.
  screen.countText =
      &Text(panel, "CollectionCount", "", 40.f, {0.5f, 1.f}, {0.f, -(kContentTop + 25.f)}, {880.f, 56.f});
  constexpr float kViewSize = 320.f;
  auto& view = world.Create("ShowroomView", &panel);
  Centred(view, {0.5f, 1.f}, {0.f, -(kContentTop + 60.f + kViewSize * 0.5f)}, {kViewSize, kViewSize});
  auto& picture = Panel(view, {1.f, 1.f, 1.f, 1.f}, 24.f);
  picture.renderTexture = "ShowroomView";
  picture.raycastTarget = false;
  screen.chosenText = &Text(panel, "ShowroomInfo", "", 38.f, {0.5f, 1.f},
                            {0.f, -(kContentTop + 70.f + kViewSize + 48.f)}, {880.f, 96.f});

  constexpr glm::vec2 kCardSize{292.f, 170.f};
  constexpr glm::vec2 kCardPitch{306.f, 182.f};
  constexpr float kPageRowHeight = 100.f;
  constexpr float kCardsBottom = kBottom + kPageRowHeight + 14.f;
  for (int i = 0; i < kCardColumns * kCardRows; ++i) {
    const int col = i % kCardColumns, row = i / kCardColumns;
    auto& cardObj = world.Create("Card" + std::to_string(i), &panel);
    Centred(cardObj, {0.5f, 0.f},
            {(static_cast<float>(col) - 1.f) * kCardPitch.x,
             kCardsBottom + kCardSize.y * 0.5f + static_cast<float>(kCardRows - 1 - row) * kCardPitch.y},
            kCardSize);
    auto& card = cardObj.Add<CollectionCardNew>();
    card.frame = &Panel(cardObj, {0.22f, 0.26f, 0.42f, 1.f}, 20.f);
    cardObj.Add<eng::UiButton>().pressedScale = 0.96f;
    // The portrait at the top left, level, income and hit points beside it, the name across the foot.
    auto& portrait = world.Create("Portrait", &cardObj);
    Centred(portrait, {0.5f, 0.5f}, {-88.f, 22.f}, {100.f, 106.f});
    card.portrait = &Panel(portrait, {1.f, 1.f, 1.f, 1.f}, 44.f);
    card.portrait->raycastTarget = false;
    auto& gloves = world.Create("Gloves", &portrait);
    Centred(gloves, {0.5f, 0.f}, {0.f, 28.f}, {80.f, 38.f});
    card.gloves = &Panel(gloves, {1.f, 0.f, 0.f, 1.f}, 19.f);
    card.gloves->raycastTarget = false;
    auto info = [&](const char* name, glm::vec2 at, float width, float size) {
      auto& t = Text(cardObj, name, "", size, {0.5f, 0.5f}, at, {width, size * 1.3f});
      t.outlineWidth = 2.f;
      return &t;
    };
    card.levelText = info("Level", {52.f, 54.f}, 168.f, 30.f);
    card.incomeText = info("Income", {52.f, 18.f}, 168.f, 26.f);
    card.hpText = info("HP", {52.f, -16.f}, 168.f, 26.f);
    card.nameText = info("Name", {0.f, -58.f}, kCardSize.x - 20.f, 26.f);
    screen.cards.push_back(&card);
  }
  const float pageY = kBottom + kPageRowHeight * 0.5f;
  screen.pageText = &Text(panel, "CollectionPage", "", 44.f, {0.5f, 0.f}, {0.f, pageY}, {300.f, 80.f});
  auto& prev = world.Create("CollectionPrevButton", &panel);
  Centred(prev, {0.5f, 0.f}, {-290.f, pageY}, {220.f, kPageRowHeight});
  Button(prev, {0.3f, 0.5f, 0.9f, 1.f}, "\u25c0", 52.f);
  prev.Get<eng::UiButton>()->onClick.AddListener([&screen] { screen.PrevPage(); });
  auto& next = world.Create("CollectionNextButton", &panel);
  Centred(next, {0.5f, 0.f}, {290.f, pageY}, {220.f, kPageRowHeight});
  Button(next, {0.3f, 0.5f, 0.9f, 1.f}, "\u25b6", 52.f);
  next.Get<eng::UiButton>()->onClick.AddListener([&screen] { screen.NextPage(); });
}

}  // namespace

void BuildWheelAndCollection(eng::World& world, SceneRefs& refs) {
  auto& root = world.Create("WheelCanvas");
  auto& canvas = root.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = 55;  // over the playground screen, under the scene-flow dialogs
  auto& ui = root.Add<UiManagerMainNew>();
  auto& wheel = root.Add<FortuneWheelManagerNew>();

  // The entry buttons, in the playground's feature row above the field (free coins end the row).
  eng::SceneObject* buttonParent = refs.playgroundUI ? refs.playgroundUI : &root;
  auto entry = [&](const char* name, int index, glm::vec4 colour, const char* text) -> eng::SceneObject& {
    auto& obj = world.Create(name, buttonParent);
    Centred(obj, {0.5f, 1.f}, {layout::FeatureX(index), layout::FeatureY()},
            {layout::kFeatureWidth, layout::kFeatureHeight});
    Button(obj, colour, text, 30.f);
    return obj;
  };
  entry("WheelButton", 0, {0.95f, 0.5f, 0.15f, 1.f}, "WHEEL")
      .Get<eng::UiButton>()
      ->onClick.AddListener([&ui] { ui.OpenWheel(); });
  entry("CollectionButton", 1, {0.3f, 0.5f, 0.9f, 1.f}, "FIGHTERS")
      .Get<eng::UiButton>()
      ->onClick.AddListener([&ui] { ui.OpenCollection(); });
  auto& miniObj = entry("MiniGameButton", 2, {0.45f, 0.45f, 0.55f, 1.f}, "MINI-GAME");
  auto& mini = miniObj.Add<MiniGameButtonNew>();
  mini.manager = &ui;
  mini.label = miniObj.Child(0)->Get<eng::UiText>();

  auto& wheelPanel = Screen(world, root, "WheelPanel", "FORTUNE WHEEL");
  BuildWheel(world, wheelPanel, wheel);
  CloseButton(world, wheelPanel, "WheelCloseButton", ui);
  ui.wheelPanel = &wheelPanel;

  auto& collectionPanel = Screen(world, root, "CollectionPanel", "COLLECTION");
  auto& screen = collectionPanel.Add<CollectionScreenNew>();
  screen.modelTemplate = FighterModelTemplate;
  BuildCollection(world, collectionPanel, screen);
  BuildShowroom(world, screen);
  CloseButton(world, collectionPanel, "CollectionCloseButton", ui);
  ui.collectionPanel = &collectionPanel;

  auto& miniPanel = Screen(world, root, "MiniGamePanel", "MINI-GAME");
  Text(miniPanel, "MiniGameComing", "A new mini-game\nis coming soon!", 68.f, {0.5f, 0.5f}, {0.f, 0.f},
       {880.f, 300.f});
  CloseButton(world, miniPanel, "MiniGameCloseButton", ui);
  ui.miniGamePanel = &miniPanel;

  wheelPanel.SetActive(false);
  collectionPanel.SetActive(false);
  miniPanel.SetActive(false);
}

}  // namespace game
