// Scene 1, second part: the playground. A 4x4 field of platforms (slot 0 at the far left, slot 15
// at the near right as the camera sees them), the spawn positions, the fighter template, the
// effects, the new-fighter screen, the auto merge and the camera looking down on the field.
#include <string>

#include "AutoMergeNew.h"
#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "NewMonsterUINew.h"
#include "PlatformNew.h"
#include "Scenes/Effects.h"
#include "Scenes/Scenes.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "render/Layers.h"
#include "render/MeshRenderer.h"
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
constexpr glm::vec3 kFighterColliderSize{1.2f, 1.6f, 1.0f};
constexpr glm::vec3 kCameraPosition{0.f, 11.5f, -9.f};
constexpr float kCameraPitch = 55.f;  // degrees down
constexpr float kCameraFov = 60.f;    // vertical, degrees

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
  marker.localPosition = {0.f, 0.03f, 0.f};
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
    root.Add<eng::BoxCollider>(kFighterColliderSize, glm::vec3(0.f, kFighterColliderSize.y * 0.5f, 0.f));
    root.Add<eng::AudioSource>();
    Marker(root, "MergeMarker", kMergeMarkerColour);      // child 0
    Marker(root, "NoMergeMarker", kNoMergeMarkerColour);  // child 1
  });
}

eng::UiText& Label(eng::SceneObject& parent, const char* name, const std::string& text, float size, float y) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  auto& rect = obj.Add<eng::UiRect>();
  rect.anchorMin = {0.f, 0.5f};
  rect.anchorMax = {1.f, 0.5f};
  rect.sizeDelta = {0.f, size * 1.6f};
  rect.anchoredPosition = {0.f, y};
  auto& label = obj.Add<eng::UiText>();
  label.text = text;
  label.fontSize = size;
  label.bold = true;
  label.outlineWidth = 3.f;
  return label;
}

eng::SceneObject& NewMonsterScreen(eng::World& world) {
  auto& root = world.Create("NewMonsterUI");
  auto& canvas = root.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = 50;
  auto& ui = root.Add<NewMonsterUINew>();

  auto& screen = world.Create("Screen", &root);  // child 0
  screen.Add<eng::UiRect>().Stretch();
  screen.Add<eng::UiImage>().colour = {0.f, 0.f, 0.f, 0.72f};
  Label(screen, "Title", "NEW FIGHTER!", 96.f, 360.f).colour = {1.f, 0.85f, 0.25f, 1.f};
  ui.nameText = &Label(screen, "Name", "", 72.f, 120.f);
  ui.levelText = &Label(screen, "Level", "", 60.f, 0.f);
  Label(screen, "Hint", "Tap to continue", 44.f, -420.f).colour = {0.9f, 0.9f, 0.9f, 1.f};
  screen.SetActive(false);
  return root;
}

// The top face of a slot's platform: slot 0 far left, 15 near right.
glm::vec3 SlotPosition(int slot) {
  const int row = slot / kFieldColumns, col = slot % kFieldColumns;
  return {(static_cast<float>(col) - 1.5f) * kSlotSpacing, 0.f,
          (1.5f - static_cast<float>(row)) * kSlotSpacing};
}

}  // namespace

void BuildPlayground(eng::World& world, SceneRefs& refs) {
  // Camera: high and in front of the field, looking down at it.
  auto& camObj = world.Create("Main Camera");
  camObj.tag = "MainCamera";
  camObj.localPosition = kCameraPosition;
  camObj.SetEulerAngles({kCameraPitch, 0.f, 0.f});
  auto& camera = camObj.Add<eng::Camera>();
  camera.fieldOfView = kCameraFov;
  camera.clearColour = {0.55f, 0.75f, 0.95f, 1.f};
  refs.mainCamera = &camObj;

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
    platform.localPosition = SlotPosition(slot);
    platform.Add<PlatformNew>(slot);
    const glm::vec3 centre{0.f, -kPlatformSize.y * 0.5f, 0.f};  // its top face at the slot position
    platform.Add<eng::BoxCollider>(kPlatformSize, centre);
    auto& mesh = platform.Add<eng::MeshRenderer>("roundedBox", kPlatformColour, kPlatformSize);
    mesh.offset = centre;
    refs.platforms[slot] = &platform;

    auto& spawn = world.Create("SpawnPosition" + std::to_string(slot), &spawnRoot);
    spawn.localPosition = SlotPosition(slot);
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

  refs.newMonsterUI = &NewMonsterScreen(world);

  auto& autoObj = world.Create("AutoMerge");
  auto& autoMerge = autoObj.Add<AutoMergeNew>();
  auto& autoSource = autoObj.Add<eng::AudioSource>();
  autoSource.clip = eng::AudioClips::Load(world, "Audio/Merge Success");
  autoMerge.audioSource = &autoSource;
  autoMerge.spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  autoMerge.vfx_Merge = fx.merge;
  autoMerge.monster = fighter;
  autoMerge.UIPlayground = refs.playgroundUI;
}

}  // namespace game
