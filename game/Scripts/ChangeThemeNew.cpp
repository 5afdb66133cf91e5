/*
 * Keeps one current theme and paints it onto whichever targets are set. The first run reads the
 * theme from the store and paints without saving; a ThemeClick goes through SetTheme, which paints
 * and then saves.
 */
#include "ChangeThemeNew.h"

#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiGraphic.h"

const ChangeThemeNew::Look& ChangeThemeNew::LookOf(int theme) {
  // Values follow the field order of Look: sky, platform, battleSky, battleFloor, battleBand.
  static const Look kLooks[] = {
      {"DAY",
       {0.55f, 0.75f, 0.95f, 1.f},
       {0.36f, 0.42f, 0.55f, 1.f},
       {0.12f, 0.1f, 0.2f, 1.f},
       {0.35f, 0.55f, 0.85f, 1.f},
       {0.43f, 0.65f, 0.89f, 1.f}},
      {"NIGHT",
       {0.06f, 0.07f, 0.18f, 1.f},
       {0.27f, 0.26f, 0.48f, 1.f},
       {0.04f, 0.03f, 0.1f, 1.f},
       {0.45f, 0.2f, 0.55f, 1.f},
       {0.3f, 0.16f, 0.4f, 1.f}},
  };
  return kLooks[theme == Night ? 1 : 0];
}

void ChangeThemeNew::OnEnabled() {
  if (subscribed_) return;
  subscribed_ = true;
  for (SubjectNew* s : {testButton, button2})
    if (s) s->AddObserver(this);
}

void ChangeThemeNew::OnDisabled() {
  if (!subscribed_) return;
  subscribed_ = false;
  for (SubjectNew* s : {testButton, button2})
    if (s) s->RemoveObserver(this);
}

void ChangeThemeNew::OnFirstRun() {
  eng::World& world = GetWorld();
  const int saved = world.HasStore() ? world.GetStore().GetInt(kThemeKey, Day) : Day;
  if (saved != Day && saved != Night)
    world.GetLog().Warning("Theme: unknown theme " + std::to_string(saved) + ", day is shown");
  // An unknown number falls back to day, and the stored value stays as it is until the next
  // SetTheme.
  theme_ = saved == Night ? Night : Day;
  Apply();
}

void ChangeThemeNew::OnNotify(GameActionNew action) {
  if (action != GameActionNew::ThemeClick) return;
  SetTheme(theme_ == Day ? Night : Day);
}

void ChangeThemeNew::SetTheme(int theme) {
  theme_ = theme == Night ? Night : Day;
  // Painted before saving, so the new look shows even without a store or when the save fails.
  Apply();
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  world.GetStore().SetInt(kThemeKey, theme_);
  // A failed save is only logged; the theme holds for this session.
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("Theme: the store did not save: ") + e.what());
  }
}

void ChangeThemeNew::Apply() {
  const Look& look = LookOf(theme_);
  if (sky) sky->clearColour = look.sky;
  for (eng::MeshRenderer* p : platforms)
    if (p) p->colour = look.platform;
  if (battleSky) battleSky->clearColour = look.battleSky;
  // Same colour as the battle camera's background, so the bands around the picture blend with it.
  if (battleBackdrop) battleBackdrop->colour = look.battleSky;
  if (ring) ring->colour = look.battleFloor;
  if (battleBand) battleBand->colour = look.battleBand;
  if (label) label->text = std::string("THEME: ") + look.name;
}
