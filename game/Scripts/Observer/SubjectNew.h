#pragma once
// A behaviour that announces game events to its observers. Observers subscribe themselves when
// enabled and unsubscribe when disabled. An announcement goes to a snapshot of the list taken when
// it starts, so observers may (un)subscribe from inside OnNotify. An observer that throws stops the
// announcement there and the failure reaches the announcer.
#include <vector>

#include "Observer/IObserverNew.h"
#include "scene/Behaviour.h"

class SubjectNew : public eng::Behaviour {
 public:
  void AddObserver(IObserverNew* observer);     // appended; duplicates allowed
  void RemoveObserver(IObserverNew* observer);  // first occurrence; absent: nothing
  const std::vector<IObserverNew*>& Observers() const { return _observers; }

 protected:
  void NotifyObserver(GameActionNew action);

 private:
  std::vector<IObserverNew*> _observers;
};
