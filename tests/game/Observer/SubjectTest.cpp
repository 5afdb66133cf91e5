/*
 * Checks how a subject announces game actions to its observers: in the order of subscription, once
 * per subscription, and over the list as it stood when the announcement began. The watchers share
 * one log of (id, action) pairs, from which the tests read who was reached and in what order. An
 * exception from an observer ends the announcement and passes through to the caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Observer/SubjectNew.h"
#include "support/WorldFixture.h"

namespace {

struct Announcer : SubjectNew {
  void Announce(GameActionNew a) { NotifyObserver(a); }
};

struct Watcher : IObserverNew {
  std::vector<std::pair<int, GameActionNew>>* calls;
  int id;
  std::function<void()> onNotify;
  bool fail = false;
  Watcher(std::vector<std::pair<int, GameActionNew>>* c, int i) : calls(c), id(i) {}
  void OnNotify(GameActionNew a) override {
    // Logged before the callback and the throw, so an observer that fails still counts as called.
    calls->push_back({id, a});
    if (onNotify) onNotify();
    if (fail) throw std::runtime_error("observer failed");
  }
};

class Subject : public test::WorldFixture {
 protected:
  // The base fixture's constructor must already have made the world, since this initialiser runs
  // before SetUp.
  Announcer& subject = world->Create("s").Add<Announcer>();
  std::vector<std::pair<int, GameActionNew>> calls;
  Watcher a{&calls, 1}, b{&calls, 2}, c{&calls, 3};
};

// An enumerator inserted before one of these shifts its number and fails here.
TEST(GameAction, NumbersAreFixed) {
  EXPECT_EQ(static_cast<int>(GameActionNew::ThemeClick), 0);
  EXPECT_EQ(static_cast<int>(GameActionNew::Spawn), 9);
  EXPECT_EQ(static_cast<int>(GameActionNew::AdFail), 11);
  EXPECT_EQ(static_cast<int>(GameActionNew::Combat), 12);
}

TEST_F(Subject, NoObserversAnnouncesWithoutEffectAndOrderIsSubscriptionOrder) {
  subject.Announce(GameActionNew::Battle);
  EXPECT_TRUE(calls.empty());
  subject.AddObserver(&c);
  subject.AddObserver(&a);
  subject.Announce(GameActionNew::Attack);
  EXPECT_EQ(calls, (decltype(calls){{3, GameActionNew::Attack}, {1, GameActionNew::Attack}}));
}

TEST_F(Subject, DuplicateSubscriptionIsNotifiedTwiceAndOneRemoveLeavesOne) {
  subject.AddObserver(&a);
  subject.AddObserver(&a);
  subject.Announce(GameActionNew::Spawn);
  EXPECT_EQ(calls.size(), 2u);
  calls.clear();
  subject.RemoveObserver(&a);
  subject.RemoveObserver(&b);  // not subscribed: nothing happens
  subject.Announce(GameActionNew::Spawn);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Subject, ChangesInsideOnNotifyTakeEffectFromTheNextAnnouncement) {
  subject.AddObserver(&a);
  subject.AddObserver(&b);
  subject.AddObserver(&c);
  a.onNotify = [&] {
    subject.RemoveObserver(&a);
    subject.RemoveObserver(&b);
    // Subscribing again puts a at the end, so the list becomes c, a, which the second announcement
    // confirms.
    subject.AddObserver(&a);
  };
  subject.Announce(GameActionNew::Begin);
  EXPECT_EQ(calls.size(), 3u);  // b and c still reached this time
  calls.clear();
  a.onNotify = nullptr;
  subject.Announce(GameActionNew::Begin);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, 3);
  EXPECT_EQ(calls[1].first, 1);
}

TEST_F(Subject, FailingOrNullObserverStopsTheAnnouncementAndReachesTheAnnouncer) {
  subject.AddObserver(&a);
  subject.AddObserver(&b);
  subject.AddObserver(&c);
  b.fail = true;
  EXPECT_THROW(subject.Announce(GameActionNew::Combat), std::runtime_error);
  EXPECT_EQ(calls.size(), 2u);  // c not called
  calls.clear();
  b.fail = false;
  subject.RemoveObserver(&b);
  subject.AddObserver(nullptr);
  // The list is now a, c, null, b. The null has to raise a std::logic_error, which the watcher's
  // own std::runtime_error could not be mistaken for.
  subject.AddObserver(&b);
  EXPECT_THROW(subject.Announce(GameActionNew::Combat), std::logic_error);
  EXPECT_EQ(calls.size(), 2u);  // a, c; b after the null is not reached
}

}  // namespace
