/*
 * Turns observed actions into a fight and settles it frame by frame. Battle picks both fighters,
 * fills the hit-point pools and places the models; Attack starts the fighting animation and a task
 * that builds up strength for both sides. The strike methods spend that strength on the pools, and
 * OnFrame reads the pools to choose the winner, setting `finish` so that the choice is made once.
 * The finish methods announce the result and run slow motion, zoom and sound as tasks. SetUpBattle
 * clears both finish flags, so it has to run before each further fight.
 */
#include "BattleFieldNew.h"

#include <algorithm>
#include <cstdio>

#include "AllyMovementNew.h"
#include "Classes/FighterTables.h"
#include "Classes/NumberFormat.h"
#include "EnemyMovementNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "TurnOffTool.h"
#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "haptics/Haptics.h"
#include "render/Camera.h"
#include "scene/Layers.h"
#include "scene/World.h"
#include "time/ScopeGuard.h"
#include "ui/UiGraphic.h"

BattleFieldNew* BattleFieldNew::instance = nullptr;

namespace {

// Vibration lengths: a light tick for every blow, a longer one for the win.
constexpr int kHitPulseMs = 15;
constexpr int kWinPulseMs = 120;

std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A stand-in for a model key that names no template: four children, child 3 where hits land.
eng::TemplateRef PlaceholderModel() {
  // The static keeps one template for all placeholders; each use instantiates its own copy.
  static const eng::TemplateRef tpl = eng::MakeTemplate("FighterPlaceholder", [](eng::SceneObject& root) {
    auto& w = root.GetWorld();
    for (const char* n : {"Body", "Head", "Gloves", "HitPoint"}) w.Create(n, &root);
    root.Child(3)->SetLocalPosition({0.f, 1.2f, 0.f});
    root.Add<eng::Animator>();
  });
  return tpl;
}

}  // namespace

void SetGameLayerRecursive(eng::SceneObject& obj, int layer) {
  obj.layer = layer;
  for (auto* c : obj.Children()) SetGameLayerRecursive(*c, layer);
}

void BattleFieldNew::OnEnabled() {
  // The flag pairs each AddObserver with one RemoveObserver, so a repeated enable does not
  // register this object twice.
  if (subscribed_) return;
  subscribed_ = true;
  for (auto* s : {battleButton, attackButton, winScreen})
    if (s) s->AddObserver(this);
}

void BattleFieldNew::OnDisabled() {
  if (subscribed_) {
    subscribed_ = false;
    for (auto* s : {battleButton, attackButton, winScreen})
      if (s) s->RemoveObserver(this);
  }
}

void BattleFieldNew::OnFirstRun() {
  ClaimInstance(instance);
  audioSource = Object().Get<eng::AudioSource>();
}

void BattleFieldNew::OnNotify(GameActionNew action) {
  switch (action) {
    case GameActionNew::Battle:
      SetUpBattle();
      break;
    case GameActionNew::Begin:
      UpdateAnimation(1);
      break;
    case GameActionNew::Attack:
      UpdateAnimation(2);
      StartTask(CongDonDame());
      break;
    default:
      break;
  }
}

void BattleFieldNew::SetUpBattle() {
  finish = false;
  finishPlayed_ = false;
  // Has to come before the pools are filled, since it replaces the `ally` and `enemy` records they
  // are read from.
  GetMonsters();
  enemyHp = maxEnemy = static_cast<float>(enemy.hp);
  allyHp = maxAlly = static_cast<float>(ally.hp);
  for (int spot = 0; spot < 2 && spot < Object().ChildCount(); ++spot) {
    eng::SceneObject* s = Object().Child(spot);
    // Child 0 stays, because MakeModel takes the new model's rotation from it; child 1 is the
    // previous fight's model.
    if (s->ChildCount() > 1) GetWorld().Destroy(s->Child(1));
  }
  MakeModel(ally, enemy);
  battleOn = true;
}

void BattleFieldNew::GetMonsters() {
  auto* mc = MonsterCollectionsNew::instance;
  auto* gv = GameValuesNew::values;
  if (!mc || mc->allies.empty() || mc->enemies.empty()) {
    GetWorld().GetLog().Error("BattleField: no fighter tables, the battle has no fighters");
    ally = AllyNew{};
    enemy = EnemyNew{};
    return;
  }
  // The strongest fighter is looked up only when none is set; if there is still none, the record
  // of the highest level reached is used.
  if (!mc->strongestMonster) mc->SetStrongestMonster();
  ally = mc->strongestMonster ? *mc->strongestMonster : mc->Ally(mc->highestMonsterLevel);
  int battle = gv ? gv->currentBattle : 1;
  if (battle < 1 || battle > kLastBattle) {
    const int kept = std::clamp(battle, 1, kLastBattle);
    GetWorld().GetLog().Warning("BattleField: currentBattle " + std::to_string(battle) + " is outside 1.." +
                                std::to_string(kLastBattle) + ", battle " + std::to_string(kept) +
                                " is fought");
    battle = kept;
    // The clamped number is written back, so the battle label and later fights agree with the one
    // fought here.
    if (gv) gv->currentBattle = kept;
  }
  // The opponent follows the player: the battle's tier, made for the strongest fighter.
  enemy = mc->EnemyOfBattle(battle);
}

void BattleFieldNew::MakeModel(const AllyNew& allyData, const EnemyNew& enemyData) {
  if (Object().ChildCount() < 2) {
    GetWorld().GetLog().Error("BattleField: the arena needs an ally spot and an enemy spot");
    return;
  }
  auto place = [&](int spot, const CharacterNew& fighter) -> eng::SceneObject& {
    eng::SceneObject* s = Object().Child(spot);
    eng::TemplateRef tpl = modelTemplate ? modelTemplate(fighter) : nullptr;
    if (!tpl) {
      GetWorld().GetLog().Warning("BattleField: no model for \"" + fighter.model +
                                  "\", a placeholder stands in");
      tpl = PlaceholderModel();
    }
    // The model faces the way the spot's first child does, or the spot itself when it has no
    // children.
    const glm::quat rot = s->ChildCount() > 0 ? s->Child(0)->Rotation() : s->Rotation();
    eng::SceneObject& m = GetWorld().Instantiate(tpl, s->Position(), rot, s);
    // Only the component is switched off; SetFlames still reads its flame lists.
    if (auto* tool = m.Get<TurnOffTool>()) tool->SetEnabled(false);
    eng::Animator* anim = m.Get<eng::Animator>();
    if (!anim) anim = &m.Add<eng::Animator>();
    if (animDanhNhau) anim->SetController(animDanhNhau);
    return m;
  };
  place(0, allyData).Add<AllyMovementNew>();
  place(1, enemyData).Add<EnemyMovementNew>();
  // Runs after both models are placed, so that they and all their parts get the layer too.
  SetGameLayerRecursive(Object(), eng::Layers::Of(GetWorld()).IndexOf("CanvasCam"));
}

eng::SceneObject* BattleFieldNew::Model(int spot) const {
  if (spot >= Object().ChildCount()) return nullptr;
  eng::SceneObject* s = Object().Child(spot);
  for (int i = 1; i < s->ChildCount(); ++i)
    if (!s->Child(i)->IsDestroyed()) return s->Child(i);
  return nullptr;
}

eng::Animator* BattleFieldNew::AnimatorOf(int spot) const {
  eng::SceneObject* m = Model(spot);
  return m ? m->Get<eng::Animator>() : nullptr;
}

float BattleFieldNew::Fill() const {
  return Power ? Power->FillAmount() : 0.f;
}
void BattleFieldNew::SetFill(float fill) {
  if (Power) Power->SetFillAmount(fill);
}

// States: 1 begin, 2 fighting, 3 the enemy has won, 4 the ally has won. Begin and Fighting are
// rewritten on each call, so entering one state clears the other's flag. A missing model is
// skipped.
void BattleFieldNew::UpdateAnimation(int state) {
  eng::Animator* a = AnimatorOf(0);
  eng::Animator* e = AnimatorOf(1);
  auto& rng = GetWorld().GetRandom();
  if (a) a->SetInteger("Order", 0);
  if (e) e->SetInteger("Order", 1);
  if (a) a->SetBool("Begin", state == 1);
  if (e) e->SetBool("Begin", state == 1);
  const int allyCombo = rng.Range(0, 5);
  if (a) a->SetBool("Fighting", state == 2), a->SetInteger("Combo", allyCombo);
  const int enemyCombo = rng.Range(0, 5);
  if (e) e->SetBool("Fighting", state == 2), e->SetInteger("Combo", enemyCombo);
  // One draw picks both names, so the loser's and the winner's clips come from the same pair: Lose
  // with Victory, or Lose2 with Victory2.
  const int c = rng.Range(0, 2);
  const char* lose = c == 1 ? "Lose" : "Lose2";
  const char* victory = c == 1 ? "Victory" : "Victory2";
  if (state == 4) {
    if (a) a->SetTrigger(victory);
    if (e) e->SetTrigger(lose);
  } else if (state == 3) {
    if (a) a->SetTrigger(lose);
    if (e) e->SetTrigger(victory);
  }
  const int winpose = rng.Range(0, 3);
  if (a) a->SetInteger("Winpose", winpose);
}

void BattleFieldNew::TapTap() {
  // One tap outweighs 32 frames of the 0.004 drain in OnFrame. Taps stop counting once the ally is
  // down.
  if (allyHp > 0) SetFill(Fill() + 0.13f);
}

void BattleFieldNew::PlayFight(const std::shared_ptr<eng::AudioClip>& clip) {
  if (!fightSound) return;
  // A null clip replays whatever the source already holds.
  if (clip) fightSound->clip = clip;
  if (GameValuesNew::values) GameValuesNew::values->PlaySoundNew(fightSound);
}

void BattleFieldNew::AllyPunch() {
  PlayFight(dam);
  // Spends what CongDonDame has gathered since the last punch. With atk 500 it gains 1 per step,
  // so after 80 steps at bonus 1.2 the punch takes 80 * 1.2 * 0.125 = 12 hit points.
  enemyHp -= playerStrength * bonus * 0.125f;
  playerStrength = 0;
  eng::Haptics::Pulse(GetWorld(), kHitPulseMs);
  Notify(GameActionNew::Combat);
}

void BattleFieldNew::AllyKick() {
  PlayFight(da);
  // A kick depends on atk alone: it ignores the bonus and leaves the gathered strength for the
  // next punch.
  enemyHp -= static_cast<float>(ally.atk / 4);
  eng::Haptics::Pulse(GetWorld(), kHitPulseMs);
  Notify(GameActionNew::Combat);
}

void BattleFieldNew::EnemyAttack() {
  // Same rule as AllyPunch but without a bonus, as the gauge helps only the player.
  allyHp -= enemyStrength * 0.125f;
  enemyStrength = 0;
  PlayFight(dam);
  eng::Haptics::Pulse(GetWorld(), kHitPulseMs);
  Notify(GameActionNew::Combat);
}

void BattleFieldNew::StartSlowMotion() {
  GetWorld().SetTimeScale(0.2f);
  slowMotion_ = true;
}

void BattleFieldNew::PlayerFinish() {
  if (finishPlayed_) return;  // one finishing sequence per battle
  finishPlayed_ = true;
  PlayFight(nullptr);
  Notify(GameActionNew::WinBattle);
  eng::Haptics::Pulse(GetWorld(), kWinPulseMs);
  // Sets slowMotion_, which the guard in ResetTimeScaleCor checks before it restores the time
  // scale.
  StartSlowMotion();
  StartTask(WinCor());
  StartTask(ResetTimeScaleCor());
  StartTask(ZoomIn());
}

void BattleFieldNew::EnemyFinish() {
  if (finishPlayed_) return;
  finishPlayed_ = true;
  PlayFight(nullptr);
  Notify(GameActionNew::LoseBattle);
  StartSlowMotion();
  StartTask(ResetTimeScaleCor());
  StartTask(ZoomIn());
  StartTask(LoseCor());
}

eng::Task BattleFieldNew::CongDonDame() {
  // Ends when either side is down or the result is set. The body can still add one step after
  // that, so both strengths are zeroed below to keep leftovers out of the next fight.
  while (!(allyHp <= 0 || enemyHp <= 0 || finish)) {
    co_await eng::WaitSeconds(0.01f);
    enemyStrength += static_cast<float>(enemy.atk) / 500.f;
    playerStrength += static_cast<float>(ally.atk) / 500.f;
  }
  enemyStrength = 0;
  playerStrength = 0;
}

eng::Task BattleFieldNew::ZoomIn() {
  // 25 steps of 0.8 narrow the view by 20 degrees, and Zoomout's 50 steps of 0.4 give the same 20
  // back. Change the two together, or the camera drifts with every battle.
  for (int i = 0; i < 25; ++i) {
    co_await eng::NextFrame();
    if (battleCam) battleCam->fieldOfView -= 0.8f;
  }
}

eng::Task BattleFieldNew::ResetTimeScaleCor() {
  // Stopped early (the battle closes or goes), the game still leaves slow motion.
  eng::ScopeGuard leave([this] {
    if (!slowMotion_) return;
    slowMotion_ = false;
    GetWorld().SetTimeScale(1.f);
  });
  co_await eng::WaitSeconds(0.5f);
  GetWorld().SetTimeScale(1.f);
  // Cleared before the guard runs, so on a normal end the guard does nothing.
  slowMotion_ = false;
  StartTask(Zoomout());
}

eng::Task BattleFieldNew::Zoomout() {
  for (int i = 0; i < 50; ++i) {
    co_await eng::WaitSeconds(0.01f);
    if (battleCam) battleCam->fieldOfView += 0.4f;
  }
  // Empties the gauge, which OnFrame sets to full on a win.
  SetFill(0.f);
}

eng::Task BattleFieldNew::WinCor() {
  co_await eng::WaitSeconds(0.5f);
  if (audioSource && GameValuesNew::values) GameValuesNew::values->PlaySoundNew(audioSource, winClip);
}

eng::Task BattleFieldNew::LoseCor() {
  co_await eng::WaitSeconds(0.5f);
  if (audioSource && GameValuesNew::values) GameValuesNew::values->PlaySoundNew(audioSource, loseClip);
}

void BattleFieldNew::Spawn(const eng::TemplateRef& tpl, eng::SceneObject* at) {
  // With no model on the spot there is nothing to place the effect at, so it is skipped.
  if (!tpl || !at) return;
  auto& fx = GetWorld().Instantiate(tpl, at->Position() + glm::vec3(0.f, 0.1f, 0.f), glm::quat(1, 0, 0, 0));
  SetGameLayerRecursive(fx, at->layer);  // seen by the battle camera like the arena
}

void BattleFieldNew::SetFlames() {
  eng::SceneObject* m = Model(0);
  TurnOffTool* tool = m ? m->Get<TurnOffTool>() : nullptr;
  if (!tool) return;
  // Compared as double, 0.4f and 0.8f lie slightly above 0.4 and 0.8, so the flames light at the
  // same gauge values at which OnFrame raises the bonus.
  const double fill = Fill();
  for (auto* f : tool->fire1s)
    if (f) f->SetActive(fill > 0.4);
  for (auto* f : tool->fire2s)
    if (f) f->SetActive(fill > 0.8);
}

void BattleFieldNew::CheckSpeed() {
  // Runs from 0.75 on an empty gauge to 2.0 on a full one; a fill of 0.2 gives normal speed, 1.0.
  const float speed = Fill() * 1.25f + 0.75f;
  if (playerSpeed) playerSpeed->text = Format("%.2f", speed);
  if (auto* a = AnimatorOf(0)) a->SetFloat("Speed", speed);
}

void BattleFieldNew::OnFrame() {
  auto show = [&](bool on) {
    for (int i = 0; i < 3 && i < Object().ChildCount(); ++i) Object().Child(i)->SetActive(on);
  };
  // While the battle canvas is hidden the arena is hidden too, and neither the gauge nor the
  // result moves on.
  if (!canvas || !canvas->ActiveInHierarchy()) {
    show(false);
    return;
  }
  const float fill = Fill();
  // Two steps: 0.39 gives 1.0, 0.4 gives 1.2 and 0.8 gives 1.25.
  bonus = fill < 0.4f ? 1.0f : fill < 0.8f ? 1.2f : 1.25f;
  // The gauge drains while the fight's time runs (not while it is held still).
  if (enemyHp > 0 && GetWorld().GetTime().deltaTime > 0.f) SetFill(Fill() - 0.004f);
  SetFlames();
  // The gauge and flames above still update after the result; the checks below must not, or the
  // streak would count again on each frame.
  if (finish) return;
  show(true);
  if (allyHp <= 0) {
    Spawn(charge, Model(1));
    Spawn(charge, Model(1));
    // If both are down, the larger starting pool decides. With 80 against 100 the ally loses; with
    // 100 against 80, or equal pools, control falls through to the win below.
    if (enemyHp > 0 || maxAlly < maxEnemy) {
      finish = true;
      UpdateAnimation(3);
      if (taptap) taptap->SetActive(false);
      winStreak = 0;
      adsPressed = 0;
      return;
    }
  }
  if (enemyHp <= 0) {
    // The drain above needs a living enemy, so the gauge now stays full until Zoomout empties it.
    SetFill(1.f);
    finish = true;
    Spawn(charge, Model(0));
    Spawn(charge, Model(0));
    winStreak += 1;
    if (taptap) taptap->SetActive(false);
    UpdateAnimation(4);
  }
  CheckSpeed();
  if (enemyImage) enemyImage->sprite = enemy.iamge;
  if (playerImage) playerImage->sprite = ally.image;
  if (playerAtk) playerAtk->text = FormatWhole(static_cast<double>(bonus) * ally.atk);
  if (enemyAtk) enemyAtk->text = std::to_string(enemy.atk);
  if (enemySpeed) enemySpeed->text = "1";
}
