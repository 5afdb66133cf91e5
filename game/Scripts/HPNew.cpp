/*
 * Drives the battle bars from notifications and from the battle field's numbers. A Combat
 * notification only sets the target fills; OnFrame then steps the drawn bars down to them and
 * rewrites the texts from bf. Refilling goes through Full, on Battle, on BattleCancel and on
 * disabling. Notifications are subscribed to only while the behaviour is enabled.
 */
#include "HPNew.h"

#include <cmath>
#include <cstdio>

#include "BattleFieldNew.h"
#include "app/Numbers.h"
#include "scene/SceneObject.h"
#include "ui/UiGraphic.h"

namespace {

// Null when the panel or part does not exist; the users of these fields check for that, so a
// partial layout still runs.
template <class T>
T* PartOf(eng::SceneObject& root, int panel, int part) {
  if (panel >= root.ChildCount()) return nullptr;
  eng::SceneObject* p = root.Child(panel);
  return part < p->ChildCount() ? p->Child(part)->Get<T>() : nullptr;
}

// A bar's fill for hp of maxHp; an empty pool shows an empty bar.
float Ratio(float hp, float maxHp) {
  return maxHp > 0 ? hp / maxHp : 0.f;
}

}  // namespace

std::string HPNew::HpText(float hp, float maxHp) {
  const long shown = hp > 0 ? eng::ToInt<long>(hp) : 0;
  char max[32];
  // A float's general form: up to 7 significant digits, then an exponent (4520000, 4.52E+07).
  std::snprintf(max, sizeof max, "%.7G", static_cast<double>(maxHp));
  return std::to_string(shown) + "/" + max;
}

void HPNew::OnFirstRun() {
  allyHp = PartOf<eng::UiImage>(Object(), 0, 0);
  allyName = PartOf<eng::UiText>(Object(), 0, 1);
  allyHpText = PartOf<eng::UiText>(Object(), 0, 2);
  enemyHp = PartOf<eng::UiImage>(Object(), 1, 0);
  enemyName = PartOf<eng::UiText>(Object(), 1, 1);
  enemyHpText = PartOf<eng::UiText>(Object(), 1, 2);
  dropSpeed = 0.05f;
  newAllyFillAmount = newEnemyFillAmount = 1;
}

void HPNew::Full() {
  newAllyFillAmount = newEnemyFillAmount = 1;
  if (allyHp) allyHp->SetFillAmount(1);
  if (enemyHp) enemyHp->SetFillAmount(1);
}

// The flag keeps a repeated call from adding this observer twice. Removal walks the current
// pointers, so they must not change while subscribed.
void HPNew::Subscribe(bool on) {
  if (subscribed_ == on) return;
  subscribed_ = on;
  for (SubjectNew* s : {cancelButton, winScreen, attackButton, static_cast<SubjectNew*>(bf)}) {
    if (!s) continue;
    if (on)
      s->AddObserver(this);
    else
      s->RemoveObserver(this);
  }
}

void HPNew::OnEnabled() {
  Subscribe(true);
}

void HPNew::OnDisabled() {
  Full();
  Subscribe(false);
}

void HPNew::OnNotify(GameActionNew action) {
  if (action == GameActionNew::Battle || action == GameActionNew::BattleCancel) {
    Full();
  } else if (action == GameActionNew::Combat && bf) {
    // 30 of 40 hit points set a target of 0.75, which a full bar reaches in about five frames at
    // 0.05 each.
    newAllyFillAmount = Ratio(bf->allyHp, bf->maxAlly);
    newEnemyFillAmount = Ratio(bf->enemyHp, bf->maxEnemy);
  }
}

void HPNew::OnFrame() {
  // A target above the drawn fill leaves the bar where it is, which is why Full sets the images
  // directly.
  if (allyHp && allyHp->FillAmount() > newAllyFillAmount)
    allyHp->SetFillAmount(allyHp->FillAmount() - dropSpeed);
  if (enemyHp && enemyHp->FillAmount() > newEnemyFillAmount)
    enemyHp->SetFillAmount(enemyHp->FillAmount() - dropSpeed);
  if (!bf) return;
  if (allyHpText) allyHpText->text = HpText(bf->allyHp, bf->maxAlly);
  if (allyName) allyName->text = "You";
  if (enemyHpText) enemyHpText->text = HpText(bf->enemyHp, bf->maxEnemy);
  if (enemyName) enemyName->text = bf->enemy.name;
}
