#pragma once
// A timed boost: while mergeTimer runs it slides one fighter onto another of the same level and
// merges them, one pair at a time. Also counts down speedTimer (halves the spawn interval).
#include <string>

#include "FighterLook.h"
#include "scene/Behaviour.h"
#include "scene/Template.h"

namespace eng {
class AudioSource;
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng
class MonsterSpawnerNew;
class PlatformNew;

class AutoMergeNew : public eng::Behaviour {
 public:
  // The running auto merge; cleared when it goes (also with its world).
  static AutoMergeNew* instance;
  static constexpr float kSlideSpeed = 8.f;  // units per second
  static constexpr float kFullBar = 30.f;    // seconds of a full timer bar

  MonsterSpawnerNew* spawner = nullptr;
  eng::TemplateRef vfx_Merge;
  eng::TemplateRef monster;                  // the fighter template
  ModelTemplateFactory modelTemplate;        // the merged fighter's model
  eng::SceneObject* UIPlayground = nullptr;  // none: the playground is the only screen
  eng::UiText* mergeText = nullptr;
  eng::UiText* speedText = nullptr;
  eng::UiImage* mergeImage = nullptr;
  eng::UiImage* speedImage = nullptr;
  float autoMergeInterval = 2.f;
  float mergeTimer = 0.f;
  float speedTimer = 0.f;
  eng::SceneObject* newMonsterCanvas = nullptr;
  eng::SceneObject* gameManager = nullptr;
  eng::AudioSource* audioSource = nullptr;
  bool reachDestination = true;
  PlatformNew* platform1 = nullptr;
  PlatformNew* platform2 = nullptr;

  // What the timer labels and bars show, kept here as well for the UI and for tests.
  std::string mergeTimeText = "00:00", speedTimeText = "00:00";
  float mergeFill = 0.f, speedFill = 0.f;
  bool mergeShown = false, speedShown = false;

  // "mm:ss" of whole minutes and seconds: 75.9 s gives "01:15".
  static std::string FormatTime(float t);
  void CheckSameLevel();

  void OnFirstRun() override;
  void OnFrame() override;

 private:
  bool PlaygroundShown() const;
  void MergeStep();
  void DropPair();
  void CompleteMerge();

  int mergeTextSecond_ = 0, speedTextSecond_ = 0;  // whole seconds the labels show
};
