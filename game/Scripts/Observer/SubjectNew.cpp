/*
 * Keeps an ordered list of raw observer pointers and hands each event to them in the order they
 * subscribed. The list owns nothing, so an observer has to remove itself before it dies.
 */
#include "Observer/SubjectNew.h"

#include <algorithm>
#include <stdexcept>

void SubjectNew::AddObserver(IObserverNew* observer) {
  _observers.push_back(observer);
}

void SubjectNew::RemoveObserver(IObserverNew* observer) {
  auto it = std::find(_observers.begin(), _observers.end(), observer);
  if (it != _observers.end()) _observers.erase(it);
}

void SubjectNew::NotifyObserver(GameActionNew action) {
  // An observer removed by an earlier one during the loop is still called in this round, so it
  // must stay alive until the loop ends; one added now waits for the next event.
  const std::vector<IObserverNew*> snapshot = _observers;
  for (IObserverNew* o : snapshot) {
    if (!o) throw std::logic_error(std::string("null observer while announcing ") + GameActionName(action));
    o->OnNotify(action);
  }
}

const char* GameActionName(GameActionNew a) {
  switch (a) {
    case GameActionNew::ThemeClick:
      return "ThemeClick";
    case GameActionNew::CollectionReady:
      return "CollectionReady";
    case GameActionNew::Battle:
      return "Battle";
    case GameActionNew::Attack:
      return "Attack";
    case GameActionNew::WinBattle:
      return "WinBattle";
    case GameActionNew::LoseBattle:
      return "LoseBattle";
    case GameActionNew::ChangeShowcase:
      return "ChangeShowcase";
    case GameActionNew::BattleCancel:
      return "BattleCancel";
    case GameActionNew::EndBattle:
      return "EndBattle";
    case GameActionNew::Spawn:
      return "Spawn";
    case GameActionNew::Begin:
      return "Begin";
    case GameActionNew::AdFail:
      return "AdFail";
    case GameActionNew::Combat:
      return "Combat";
  }
  // Reached only by a number outside the enum.
  return "?";
}
