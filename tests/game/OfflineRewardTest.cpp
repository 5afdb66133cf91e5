/*
 * Checks the gold paid for time spent away. That time comes from the saved login text and the
 * clock, held between zero and two hours; multiplied by the field's income per second and rounded
 * down, it becomes the pending amount, which the screen offers and a collect button pays. The
 * login text paid for is kept in the store, so the same absence is not offered again, even after
 * the scene is reloaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Classes/GameClock.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "OfflineRewardManager.h"
#include "UpgradesFixture.h"
#include "app/DateTime.h"
#include "store/Store.h"

namespace {

using namespace std::chrono_literals;

TEST(OfflineSecondsAway, KeepsWithinZeroAndTheCap) {
  const eng::DateTime now = eng::MakeDateTime(2026, 12, 29, 12, 0, 0);
  const struct {
    std::string lastLogin;
    double seconds;
  } cases[] = {
      {eng::FormatDateTime(now - 90s), 90},
      {eng::FormatDateTime(now - 2h), 7200},
      {eng::FormatDateTime(now - 24h * 400), 7200},  // clock set forward: the cap
      {eng::FormatDateTime(now + 1h), 0},            // clock set back: nothing
      {"", 0},
      {"yesterday", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OfflineRewardManager::SecondsAway(c.lastLogin, now), c.seconds) << c.lastLogin;
}

// The restore's reading of lastLogin (which warns and resets it) and the time away counted from it
// agree: only a login that reads as a past time counts any time away.
TEST(OfflineSecondsAway, AgreesWithHowTheRestoreReadsTheLogin) {
  const eng::DateTime now = eng::MakeDateTime(2026, 12, 29, 12, 0, 0);
  const struct {
    std::string lastLogin;
    GameClock::Login reading;
    double seconds;
  } cases[] = {
      {eng::FormatDateTime(now - 90s), GameClock::Login::Past, 90},
      {eng::FormatDateTime(now), GameClock::Login::Past, 0},
      {eng::FormatDateTime(now + 1s), GameClock::Login::Future, 0},
      {"not a date", GameClock::Login::Unreadable, 0},
  };
  for (const auto& c : cases) {
    eng::DateTime at{};
    EXPECT_EQ(GameClock::ReadLogin(c.lastLogin, now, &at), c.reading) << c.lastLogin;
    // A login at this very second still reads as past, with 0 s away. For the other readings
    // nothing is asserted about the time read.
    if (c.reading == GameClock::Login::Past) {
      EXPECT_EQ(at, now - std::chrono::seconds(static_cast<long long>(c.seconds)));
    }
    EXPECT_EQ(OfflineRewardManager::SecondsAway(c.lastLogin, now), c.seconds) << c.lastLogin;
  }
}

class Offline : public test::UpgradesFixture {
 protected:
  OfflineRewardManager& Manager() { return *OfflineRewardManager::instance; }
  std::string Ago(std::chrono::seconds s) { return eng::FormatDateTime(world->Now() - s); }
  // Reads incomeLevel at the time of the call, so a test sets that level before asking.
  double PerSecond(const std::vector<int>& slots) {
    return OfflineRewardManager::IncomePerSecond(slots, Collection(), Values().incomeLevel);
  }
  // Two fighters of level 1, one of 2 and one of 5. It is passed in as a list and need not match
  // the fighters standing in the scene.
  const std::vector<int> field = {0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
};

TEST_F(Offline, PaysTheFieldsIncomeForTheTimeAwayOnceAndOnlyOnce) {
  Values().incomeLevel = 3;  // x1.15
  const double perSecond = PerSecond(field);
  // 44 + 50.6 + 616 is 710.6, times 1.15 about 817.19 a second. Over an hour the float factor
  // lands just under 2941884, so the floor gives 2941883.
  EXPECT_DOUBLE_EQ(perSecond, (2 * 22.0 + 50.6 + 616.0) * static_cast<double>(1.15f));
  const std::string login = Ago(1h);
  Manager().ShowOfflineEarning(login, field);
  ASSERT_TRUE(Manager().IsShown());
  EXPECT_EQ(Manager().PendingAmount(), std::floor(perSecond * 3600));
  EXPECT_EQ(Manager().awayText->text, "You were away 1h 00m");
  EXPECT_FALSE(Values().draggable);
  const double gold = Values().gold;
  Click("OfflineCollect");
  EXPECT_FALSE(Manager().IsShown());
  EXPECT_TRUE(Values().draggable);
  EXPECT_EQ(Values().gold, gold + std::floor(perSecond * 3600));
  // The login text itself marks the absence as paid; later offers with the same text are refused.
  EXPECT_EQ(store->GetString(OfflineRewardManager::kPaidKey), login);
  EXPECT_FALSE(Manager().Collect());  // a second tap pays nothing

  // The same absence again: the same scene, then a reloaded one (Retry, Home).
  Manager().ShowOfflineEarning(login, field);
  EXPECT_FALSE(Manager().IsShown());
  world->LoadScene(1);
  Step(2);
  EnsureUi();
  Step(1);
  ASSERT_NE(OfflineRewardManager::instance, nullptr);
  Manager().ShowOfflineEarning(login, field);
  EXPECT_FALSE(Manager().IsShown());
  // Three offers of the same absence leave one line in the log.
  EXPECT_EQ(
      world->GetLog().Count("Offline earning " + GameValuesNew::FormatNumber(std::floor(perSecond * 3600)) +
                            " for 3600 s away"),
      1);
}

TEST_F(Offline, ClockSetBackPaysNothingAndSetForwardPaysAtMostTwoHours) {
  Manager().ShowOfflineEarning(eng::FormatDateTime(world->Now() + 5h), field);
  EXPECT_FALSE(Manager().IsShown());
  Manager().ShowOfflineEarning(Ago(24h * 30), field);
  ASSERT_TRUE(Manager().IsShown());
  EXPECT_EQ(Manager().PendingSeconds(), OfflineRewardManager::kCapSeconds);
  EXPECT_EQ(Manager().PendingAmount(), std::floor(PerSecond(field) * 7200));
}

TEST_F(Offline, NotShownUnderAMinuteOrForAnEmptyField) {
  Manager().ShowOfflineEarning(Ago(59s), field);
  EXPECT_FALSE(Manager().IsShown());
  Manager().ShowOfflineEarning(Ago(2h), std::vector<int>(16, 0));
  EXPECT_FALSE(Manager().IsShown());
  // Sixty seconds exactly is enough, so the minimum is inclusive.
  Manager().ShowOfflineEarning(Ago(60s), field);
  EXPECT_TRUE(Manager().IsShown());
}

TEST_F(Offline, TripleForAVideo) {
  Manager().ShowOfflineEarning(Ago(10min), field);
  ASSERT_TRUE(Manager().IsShown());
  const double amount = Manager().PendingAmount();
  // The pending amount was fixed from the list passed in, so emptying the live field does not
  // lower it.
  SetField(std::vector<int>(16, 0));  // no income meanwhile
  const double gold = Values().gold;
  Click("OfflineCollectX3");
  // The click only starts the video; the screen stays up and the payment waits until it has been
  // watched.
  EXPECT_TRUE(Manager().IsShown());
  WatchVideo();
  EXPECT_FALSE(Manager().IsShown());
  EXPECT_EQ(Values().gold, gold + 3 * amount);
}

}  // namespace
