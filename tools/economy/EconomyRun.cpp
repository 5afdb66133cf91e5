// The long session (two hours by default) of the scripted player in EconomyPlayer.h, with every video
// and without any.
//
// Writes two CSV files for scripts/economy-plot.sh, and prints a summary:
//   <out>/economy-minutes.csv  videos,minute,highest,level,gold,incomePerSecond,monsterLevel,speedLevel,
//                              incomeLevel,battle
//   <out>/economy-battles.csv  videos,battle,minute,allyLevel,tier,withoutTaps,withTaps,reward,
//                              rewardSeconds   (withoutTaps/withTaps: won, lost or -, not fought)
//
// brawlyard_economy [--minutes N] [--out DIR] [--battle-every SECONDS] [--taps N] [--first-merge SECONDS]
//                   [--merge-every SECONDS]   (the last two: a slower, newer player)
// BRAWLYARD_ECONOMY_LOG=PATH writes each run's log (PATH.videos, PATH.novideos) with the player's actions.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "EconomyPlayer.h"

namespace {

using namespace economy;

// Prints one session as two blocks: a table with minutes as columns, then one line per battle with
// a closing tally. It only reads the session, so main can still write the same rows to the CSV
// files afterwards.
void Summary(const char* name, const Session& s) {
  std::printf(
      "%s: first upgrade affordable at %.1f s, first taken at %.1f s, first merge at %.1f s "
      "(%d level-up screens before it)\n",
      name, s.firstAffordable, s.firstUpgrade, s.firstMerge, s.levelUpsBeforeFirstMerge);
  std::printf("  minute  ");
  for (const MinuteRow& m : s.minutes)
    if (m.minute % 10 == 0 || m.minute <= 5) std::printf("%5d", m.minute);
  // This row must use the same minute filter and the same %5d width as the header row above, or
  // the levels no longer sit under their minutes. Minutes up to 5 are kept, then only multiples of
  // 10: 7 is dropped, 20 is kept.
  std::printf("\n  highest ");
  for (const MinuteRow& m : s.minutes)
    if (m.minute % 10 == 0 || m.minute <= 5) std::printf("%5d", m.highest);
  std::printf("\n  battle  minute  level  tier  without taps  at taps  reward      seconds of income\n");
  int lostWithout = 0, wonWith = 0, from3 = 0;
  for (const BattleRow& b : s.battles) {
    // The reward is cut to three significant digits, so 1234567 shows as 1.23e+06 and large
    // rewards keep the column narrow.
    std::printf("  %6d  %6.1f  %5d  %4d  %-12s  %-7s  %-10.3g  %.1f\n", b.battle, b.minute, b.allyLevel,
                b.tier, b.withoutTaps.c_str(), b.withTaps.c_str(), b.reward, b.rewardSeconds);
    // Battles 1 and 2 are listed but left out of the tally. A battle marked "-" still counts in
    // from3 while adding to neither result, so the lost and won figures can be lower than the
    // total.
    if (b.battle >= 3) {
      ++from3;
      lostWithout += b.withoutTaps == "lost";
      wonWith += b.withTaps == "won";
    }
  }
  std::printf("  battles from the 3rd: %d; lost without taps %d, won with taps %d; stuck %d\n\n", from3,
              lostWithout, wonWith, s.stuck);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // True when another argument follows. A known option given last without its value therefore
    // falls through to the usage message instead of reading past the arguments.
    const bool value = i + 1 < argc;
    // The ++i consumes the value so the loop does not take it for an option. Numbers are clamped
    // rather than rejected: --minutes 5000 becomes 1440, and text that is not a number parses as 0
    // and becomes 1.
    if (arg == "--minutes" && value)
      options.minutes = std::clamp(std::atoi(argv[++i]), 1, 24 * 60);
    else if (arg == "--out" && value)
      options.out = argv[++i];
    else if (arg == "--battle-every" && value)
      options.battleEvery = std::clamp(std::atof(argv[++i]), 10.0, 3600.0);
    else if (arg == "--first-merge" && value)
      options.firstMerge = std::clamp(std::atof(argv[++i]), 0.0, 3600.0);
    else if (arg == "--merge-every" && value)
      options.mergeEvery = std::clamp(std::atof(argv[++i]), 0.0, 600.0);
    else if (arg == "--taps" && value)
      options.taps = std::clamp(std::atoi(argv[++i]), 0, 20);
    else {
      std::fprintf(stderr,
                   "usage: brawlyard_economy [--minutes N] [--out DIR] [--battle-every S] [--taps N]\n"
                   "                         [--first-merge S] [--merge-every S]\n");
      return 2;
    }
  }
  // Both files are opened before any simulation, so a bad path fails at once. The directory must
  // already exist, and earlier results in it are overwritten.
  std::ofstream minutes(options.out + "/economy-minutes.csv"), battles(options.out + "/economy-battles.csv");
  if (!minutes || !battles) {
    std::fprintf(stderr, "economy: cannot write into %s\n", options.out.c_str());
    return 1;
  }
  // The column order here must match the order of the fields streamed in the loop below.
  minutes << "videos,minute,highest,level,gold,incomePerSecond,monsterLevel,speedLevel,incomeLevel,battle\n";
  battles << "videos,battle,minute,allyLevel,tier,withoutTaps,withTaps,reward,rewardSeconds\n";
  // Both sessions share the same options and files. The bool is streamed as 1 or 0, so the first
  // column tells the runs apart, with the rows for videos first.
  for (const bool videos : {true, false}) {
    const Session s = Play(options, videos);
    Summary(videos ? "with videos" : "without videos", s);
    for (const MinuteRow& m : s.minutes)
      minutes << videos << ',' << m.minute << ',' << m.highest << ',' << m.level << ',' << m.gold << ','
              << m.income << ',' << m.monsterLevel << ',' << m.speedLevel << ',' << m.incomeLevel << ','
              << m.battle << '\n';
    for (const BattleRow& b : s.battles)
      battles << videos << ',' << b.battle << ',' << b.minute << ',' << b.allyLevel << ',' << b.tier << ','
              << b.withoutTaps << ',' << b.withTaps << ',' << b.reward << ',' << b.rewardSeconds << '\n';
  }
  return 0;
}
