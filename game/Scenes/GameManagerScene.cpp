// Scene 1, first part: the "GameManager" object (game values, spawner, collection) with the
// playground's music, the "Trashbin" that parents the income pop-ups, and the pop-up template.
#include "Classes/FighterTables.h"
#include "GameValuesNew.h"
#include "IncomePopUpNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "Scenes/GameLayers.h"
#include "Scenes/Scenes.h"
#include "Scenes/SpriteCatalogue.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "render/WorldText.h"
#include "scene/SceneObject.h"
#include "scene/Template.h"
#include "scene/World.h"

namespace game {

namespace {

eng::TemplateRef IncomePopUpTemplate() {
  static const eng::TemplateRef tpl = eng::MakeTemplate("IncomePopUp", [](eng::SceneObject& root) {
    auto& label = root.Add<eng::WorldText>();
    // Made one unit over the fighter's feet, it shows just above the level number (1.75 up, see
    // LevelTagNew) and rises clear of the row behind, never over a level number.
    label.offset = {0.f, 1.6f, 0.f};
    label.pixelSize = 32.f;
    root.Add<IncomePopUpNew>();
  });
  return tpl;
}

}  // namespace

void BuildGameManager(eng::World& world, SceneRefs& refs) {
  DefineGameLayers(world);  // also for scene parts built without the rest of the game
  eng::SceneObject& gameManager = world.Create("GameManager");
  refs.gameManager = &gameManager;
  auto& values = gameManager.Add<GameValuesNew>();
  values.pfIncomePopUp = IncomePopUpTemplate();
  // The music loops from the playground's start; the game values switch it on when the music setting
  // is on (it starts disabled, so a player who turned music off never hears a note of it).
  auto& bgm = world.Create("BGM", &gameManager).Add<eng::AudioSource>();
  bgm.clip = eng::AudioClips::Load(world, "Audio/Music");
  bgm.loop = true;
  bgm.music = true;
  bgm.playOnAwake = true;
  bgm.volume = 0.6f;
  bgm.SetEnabled(false);
  values.bgm = &bgm;
  // The playground part configures the spawner through refs.gameManager; the screens part sets
  // values.playgroundUI and values.battleUI.
  gameManager.Add<MonsterSpawnerNew>();
  gameManager.Add<MonsterCollectionsNew>();
  // A portrait for every fighter of the tables the collection reads.
  const FighterTables& tables = MonsterCollectionsNew::TablesOf(MonsterCollectionsNew::tablesDir);
  RegisterPortraits(world, tables.allies, tables.enemies);
  refs.trashbin = &world.Create("Trashbin");
}

}  // namespace game
