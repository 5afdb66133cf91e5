#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "time/FixedStepper.h"

namespace {

// Display rates around a 1/60 s step: over one second of drawn frames the world takes 60 steps at any
// rate, spread as evenly as the rate allows.
TEST(FixedStepper, EveryDisplayRateGivesTheSameStepsPerSecond) {
  struct Case {
    int hz;
    int mostPerFrame;
  };
  for (const Case c : {Case{30, 2}, Case{60, 1}, Case{90, 1}, Case{120, 1}, Case{144, 1}, Case{24, 3}}) {
    eng::FixedStepper stepper;
    long total = 0;
    int most = 0;
    for (int frame = 0; frame < c.hz * 10; ++frame) {
      const int due = stepper.Advance(1.0 / c.hz);
      total += due;
      most = std::max(most, due);
    }
    EXPECT_EQ(total, 600) << c.hz << " Hz";
    EXPECT_EQ(most, c.mostPerFrame) << c.hz << " Hz";
    EXPECT_EQ(stepper.DroppedSteps(), 0) << c.hz << " Hz";
  }
}

TEST(FixedStepper, HalfStepsMakeOneStepOnEveryOtherFrame) {
  eng::FixedStepper stepper;
  std::vector<int> due;
  for (int i = 0; i < 6; ++i) due.push_back(stepper.Advance(1.0 / 120));
  EXPECT_EQ(due, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(FixedStepper, StallIsCappedAndItsBacklogDropped) {
  eng::FixedStepper stepper(1.0 / 60, 5);
  EXPECT_EQ(stepper.Advance(2.0), 5);
  EXPECT_EQ(stepper.DroppedSteps(), 115);
  // The next ordinary frame is ordinary again: no spiral of catch-up steps.
  EXPECT_EQ(stepper.Advance(1.0 / 60), 1);
  EXPECT_NEAR(stepper.Alpha(), 0.0, 1e-9);
}

// A slow display is not a stall: at any frame rate down to 4 a second the world keeps real time (the
// default cap is a quarter second's steps); only a longer gap drops steps.
TEST(FixedStepper, SlowDisplayKeepsRealTimeAndOnlyLongGapsDrop) {
  EXPECT_EQ(eng::FixedStepper().MaxStepsPerFrame(), 15);
  EXPECT_EQ(eng::FixedStepper(1.0 / 120).MaxStepsPerFrame(), 30);
  for (int hz : {4, 5, 9, 12, 20}) {
    eng::FixedStepper stepper;
    long total = 0;
    for (int frame = 0; frame < hz * 10; ++frame) total += stepper.Advance(1.0 / hz);
    EXPECT_EQ(total, 600) << hz << " Hz";
    EXPECT_EQ(stepper.DroppedSteps(), 0) << hz << " Hz";
  }
  eng::FixedStepper stepper;
  EXPECT_EQ(stepper.Advance(0.25), 15);
  EXPECT_EQ(stepper.DroppedSteps(), 0);
  EXPECT_EQ(stepper.Advance(0.5), 15);
  EXPECT_EQ(stepper.DroppedSteps(), 15);
}

TEST(FixedStepper, BadTimeAndBadSettingsAreHarmless) {
  eng::FixedStepper stepper(0.0, -3);
  EXPECT_DOUBLE_EQ(stepper.StepSeconds(), eng::FixedStepper::kDefaultStepSeconds);
  EXPECT_EQ(stepper.MaxStepsPerFrame(), 15);
  EXPECT_EQ(eng::FixedStepper(2.0).MaxStepsPerFrame(), 1);  // a step longer than a stall
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(stepper.Advance(bad), 0);
  EXPECT_NEAR(stepper.Alpha(), 0.0, 1e-12);
}

TEST(FixedStepper, StepThenDrawRunsDueStepsThenDrawsOnceAndStopsOnQuit) {
  eng::FixedStepper stepper(1.0 / 60, 8);
  int steps = 0;
  int draws = 0;
  EXPECT_EQ(eng::StepThenDraw(
                stepper, 3.0 / 60, [&] { return ++steps > 0; }, [&] { ++draws; }),
            3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(draws, 1);
  // No step due: the frame is still drawn (a fast display shows the same world again).
  EXPECT_EQ(eng::StepThenDraw(
                stepper, 0.25 / 60, [&] { return ++steps > 0; }, [&] { ++draws; }),
            0);
  EXPECT_EQ(draws, 2);
  // A step that ends the app stops the frame: no further steps, nothing drawn.
  EXPECT_EQ(eng::StepThenDraw(
                stepper, 4.0 / 60, [&] { return ++steps < 5; }, [&] { ++draws; }),
            2);
  EXPECT_EQ(draws, 2);
  // No drawing at all (headless).
  EXPECT_EQ(eng::StepThenDraw(stepper, 1.0 / 60, [] { return true; }, {}), 1);
}

}  // namespace
