// Scene 1, second part: the playground. A 4x4 field of platforms (slot 0 at the far left, slot 15
// at the near right as the camera sees them), the spawn positions, the fighter template, the
// effects, the new-fighter screen, the auto merge and the camera looking down on the field.
#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "AutoMergeNew.h"
#include "BannerSpaceNew.h"
#include "ChangeThemeNew.h"
#include "GameValuesNew.h"
#include "LevelTagNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "NewMonsterUINew.h"
#include "PlatformNew.h"
#include "Scenes/Effects.h"
#include "Scenes/FighterModels.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "Scenes/UiKit.h"
#include "ScreenOwner.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "scene/Behaviour.h"
#include "scene/Layers.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {

namespace {

constexpr int kSlotCount = 16;
constexpr int kFieldColumns = 4;
constexpr float kSlotSpacing = 2.f;
constexpr glm::vec3 kPlatformSize{1.8f, 0.3f, 1.8f};
// A level-1 model's box; each fighter fits it to the model of its level.
constexpr glm::vec3 kFighterColliderSize{1.0f, 1.75f, 0.72f};
// The camera looks down at the field's centre from the near side; its field of view is fitted to
// the screen (see FieldFraming).
constexpr float kCameraPitch = 57.f;     // degrees down
constexpr float kCameraDistance = 23.f;  // from the field's centre
constexpr float kCameraFov = 48.f;       // vertical, degrees: a 9:16 screen's fit, until the first frame
// What the camera must show around a slot's centre: its platform and the tallest fighter of the table
// on it (the largest model, with its gloves forward and its crown).
constexpr glm::vec3 kSlotRoomMin{-1.15f, -0.3f, -1.25f};
constexpr glm::vec3 kSlotRoomMax{1.15f, 2.85f, 0.95f};
constexpr float kFramingMargin = 12.f;  // canvas units kept clear around the field

const glm::vec4 kPlatformColour{0.36f, 0.42f, 0.55f, 1.f};
const glm::vec4 kMergeMarkerColour{0.3f, 0.95f, 0.4f, 0.85f};
const glm::vec4 kNoMergeMarkerColour{0.95f, 0.25f, 0.2f, 0.85f};

int LayerOf(eng::World& world, const char* name) {
  const int index = eng::Layers::Of(world).IndexOf(name);
  if (index < 0) world.GetLog().Error(std::string("Playground: no layer named ") + name);
  return index < 0 ? 0 : index;
}

eng::SceneObject& Marker(eng::SceneObject& fighter, const char* name, glm::vec4 colour) {
  auto& marker = fighter.GetWorld().Create(name, &fighter);
  marker.SetLocalPosition({0.f, 0.03f, 0.f});
  marker.Add<eng::MeshRenderer>("torus", colour, glm::vec3(1.5f, 0.12f, 1.5f));
  marker.SetActive(false);
  return marker;
}

eng::TemplateRef FighterTemplate(eng::World& world) {
  const int monsterLayer = LayerOf(world, "Monster");
  const uint32_t platformMask = eng::LayerMask(world, "Platform");
  const EffectTemplates& fx = PlaygroundEffects();
  return eng::MakeTemplate("Monster", [monsterLayer, platformMask, fx](eng::SceneObject& root) {
    root.tag = "Monster";
    root.layer = monsterLayer;
    auto& monster = root.Add<MonsterNew>();
    monster.platformLayer = platformMask;
    monster.vfx_Merge = fx.merge;
    monster.vfx_Smoke = fx.smoke;
    monster.vfx_upgrade = fx.upgrade;
    monster.modelTemplate = FighterModelTemplate;
    root.Add<eng::BoxCollider>(kFighterColliderSize, glm::vec3(0.f, kFighterColliderSize.y * 0.5f, 0.f));
    root.Add<eng::AudioSource>();
    root.Add<LevelTagNew>();
    Marker(root, "MergeMarker", kMergeMarkerColour);      // child 0
    Marker(root, "NoMergeMarker", kNoMergeMarkerColour);  // child 1
  });
}

eng::SceneObject& NewMonsterScreen(eng::World& world, ScreenOwner* screens) {
  auto& root = kit::CanvasRoot(world, "NewMonsterUI", 50);
  auto& ui = root.Add<NewMonsterUINew>();

  auto& screen = kit::Panel(root, "Screen", kit::Fill(), kit::kShade).Object();  // child 0
  // A card in the middle holds the fighter's portrait and the texts, so that nothing of the
  // playground shows through them.
  auto& card = kit::Panel(screen, "Card", kit::At(eng::anchor::kCentre, {0.f, 0.f}, {860.f, 960.f}),
                          {0.12f, 0.14f, 0.22f, 0.96f}, kit::kDialogCorner)
                   .Object();
  // Each line inside the card's edge.
  auto line = [&card](const char* name, const std::string& text, kit::TextStyle style,
                      float y) -> eng::UiText& {
    return kit::Label(card, name, text, style, kit::Row({0.f, y}, style.size * 1.6f, -60.f));
  };
  line("Title", "NEW FIGHTER!", {88.f, kit::kGold}, 370.f);
  ui.portrait = &kit::Backdrop(card, "Portrait", kit::At(eng::anchor::kCentre, {0.f, 120.f}, {320.f, 320.f}),
                               {1.f, 1.f, 1.f, 1.f}, 40.f);
  ui.nameText = &line("Name", "", 64.f, -120.f);
  ui.levelText = &line("Level", "", {56.f, kit::kGold}, -220.f);
  screen.Add<NewMonsterCardNew>().owner = &ui;
  line("Hint", "Tap to continue", {40.f, {0.8f, 0.82f, 0.9f, 1.f}}, -370.f);
  screen.SetActive(false);
  if (screens)
    screens->Register("NewFighter", &screen)
        .OnBack([&ui] {
          ui.Close();
          return true;
        })
        .Raises(root.Get<eng::Canvas>());
  return root;
}

// Fits the main camera's vertical field of view so that the whole field, the tallest fighters on it
// included, fills the space the playground screen leaves it (layout::kFieldTop from the top to
// layout::kFieldBottom from the bottom) as far as the screen's width allows: a 9:16 screen is filled
// in height, a taller one in width. Runs again when the screen's size changes.
class FieldFraming : public eng::Behaviour {
 public:
  eng::Canvas* canvas = nullptr;  // the playground canvas, whose scale the bands are in

  void OnFirstRun() override { Fit(); }
  void OnFrame() override { Fit(); }

 private:
  void Fit() {
    const eng::Screen& screen = GetWorld().GetScreen();
    if (screen.width == width_ && screen.height == height_) return;
    width_ = screen.width;
    height_ = screen.height;
    auto* camera = Object().Get<eng::Camera>();
    if (!camera || screen.width <= 0 || screen.height <= 0) return;
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const float scale =
        canvas ? canvas->ScaleFactor() : std::sqrt(w / 1080.f * h / 1920.f);  // the canvases' own rule
    // The free band in normalised device units (y up) and the half width with its margin.
    const float top = 1.f - 2.f * (layout::kFieldTop + kFramingMargin) * scale / h;
    const float bottom =
        -1.f + 2.f * (layout::kFieldBottom + BannerSpaceNew::Lift(scale) + kFramingMargin) * scale / h;
    const float side = 1.f - 2.f * kFramingMargin * scale / w;
    if (top <= 0.f || bottom >= 0.f || side <= 0.f) return;  // no room: keep the last fit
    // Each corner of the field's room at tan(half fov) = 1, in eye space (looking down -z).
    const glm::mat4 view = camera->View();
    const float half = 1.5f * kSlotSpacing;
    const glm::vec3 lo = glm::vec3(-half, 0.f, -half) + kSlotRoomMin;
    const glm::vec3 hi = glm::vec3(half, 0.f, half) + kSlotRoomMax;
    float needed = 0.f;  // the smallest tan(half fov) that holds every corner
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
      const glm::vec4 eye = view * glm::vec4(p, 1.f);
      const float depth = -eye.z;
      if (depth <= 0.f) return;  // behind the camera: the placement is broken, leave it be
      const float x = std::abs(eye.x) / depth, y = eye.y / depth;
      needed = std::max({needed, x / (side * w / h), y / top, y / bottom});
    }
    camera->fieldOfView = glm::degrees(2.f * std::atan(needed));
  }

  int width_ = 0;
  int height_ = 0;
};

// The top face of a slot's platform: slot 0 far left, 15 near right.
glm::vec3 SlotPosition(int slot) {
  const int row = slot / kFieldColumns, col = slot % kFieldColumns;
  return {(static_cast<float>(col) - 1.5f) * kSlotSpacing, 0.f,
          (1.5f - static_cast<float>(row)) * kSlotSpacing};
}

}  // namespace

void BuildPlayground(eng::World& world, SceneRefs& refs) {
  // Camera: high and in front of the field, looking down at it, framing it in the screen's free band.
  auto& camObj = world.Create("Main Camera");
  camObj.tag = "MainCamera";
  const float pitch = glm::radians(kCameraPitch);
  camObj.SetLocalPosition(kCameraDistance * glm::vec3(0.f, std::sin(pitch), -std::cos(pitch)));
  camObj.SetEulerAngles({kCameraPitch, 0.f, 0.f});
  auto& camera = camObj.Add<eng::Camera>();
  camera.fieldOfView = kCameraFov;
  camObj.Add<FieldFraming>().canvas = refs.canvas ? refs.canvas->Get<eng::Canvas>() : nullptr;
  camera.clearColour = {0.55f, 0.75f, 0.95f, 1.f};
  refs.mainCamera = &camObj;
  if (refs.theme) refs.theme->sky = &camera;

  // The field and its spawn positions, in slot order.
  const int platformLayer = LayerOf(world, "Platform");
  auto& field = world.Create("Field");
  auto& spawnRoot = world.Create("SpawnPositions");
  refs.platforms.assign(kSlotCount, nullptr);
  refs.spawnPositions.assign(kSlotCount, nullptr);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto& platform = world.Create("Platform" + std::to_string(slot), &field);
    platform.tag = "Platform";
    platform.layer = platformLayer;
    platform.SetLocalPosition(SlotPosition(slot));
    platform.Add<PlatformNew>(slot);
    const glm::vec3 centre{0.f, -kPlatformSize.y * 0.5f, 0.f};  // its top face at the slot position
    platform.Add<eng::BoxCollider>(kPlatformSize, centre);
    auto& mesh = platform.Add<eng::MeshRenderer>("roundedBox", kPlatformColour, kPlatformSize);
    mesh.offset = centre;
    if (refs.theme) refs.theme->platforms.push_back(&mesh);
    refs.platforms[slot] = &platform;

    auto& spawn = world.Create("SpawnPosition" + std::to_string(slot), &spawnRoot);
    spawn.SetLocalPosition(SlotPosition(slot));
    refs.spawnPositions[slot] = &spawn;
  }

  const eng::TemplateRef fighter = FighterTemplate(world);
  const EffectTemplates& fx = PlaygroundEffects();

  // The spawner on "GameManager", and its sound source (also played when a fighter lands).
  if (refs.gameManager) {
    auto* source = refs.gameManager->Get<eng::AudioSource>();
    if (!source) source = &refs.gameManager->Add<eng::AudioSource>();
    source->clip = eng::AudioClips::Load(world, "Audio/Spawn");
    if (auto* spawner = refs.gameManager->Get<MonsterSpawnerNew>()) {
      spawner->spawnPositions = refs.spawnPositions;
      spawner->monster = fighter;
      spawner->spawnEffect = fx.spawn;
      spawner->audioSource = source;
    } else {
      world.GetLog().Error("Playground: GameManager has no MonsterSpawnerNew");
    }
  } else {
    world.GetLog().Error("Playground: no GameManager");
  }

  refs.newMonsterUI = &NewMonsterScreen(world, ScreensOf(refs));

  auto& autoObj = world.Create("AutoMerge");
  auto& autoMerge = autoObj.Add<AutoMergeNew>();
  autoMerge.modelTemplate = FighterModelTemplate;
  auto& autoSource = autoObj.Add<eng::AudioSource>();
  autoSource.clip = eng::AudioClips::Load(world, "Audio/Merge Success");
  autoMerge.audioSource = &autoSource;
  autoMerge.spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  autoMerge.vfx_Merge = fx.merge;
  autoMerge.monster = fighter;
  autoMerge.UIPlayground = refs.playgroundUI;
}

}  // namespace game
