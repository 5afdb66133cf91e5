#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

struct Waiter : eng::Behaviour {
  std::vector<std::string> log;
  float scaledDone = -1, realDone = -1;
  eng::Task Scaled() {
    co_await eng::WaitSeconds(1.f);
    scaledDone = GetWorld().GetTime().realTime;
  }
  eng::Task Real() {
    co_await eng::WaitRealSeconds(1.f);
    realDone = GetWorld().GetTime().realTime;
  }
  void OnFirstRun() override {
    StartTask(Scaled());
    StartTask(Real());
  }
};

class Tasks : public WorldFixture {};

TEST_F(Tasks, ScaledWaitStretchesUnderTimeScaleRealWaitDoesNot) {
  world->SetTimeScale(0.2f);
  auto& w = world->Create("w").Add<Waiter>();
  RunUntil(6.f, 1.f / 32.f);
  // Started on the first frame (time 1/32): a real second ends on the frame at 1 + 1/32.
  EXPECT_FLOAT_EQ(w.realDone, 1.f + 1.f / 32.f);
  // One scaled second at 0.2 is five real seconds.
  EXPECT_NEAR(w.scaledDone, 5.f + 1.f / 32.f, 1.f / 32.f + 1e-4f);
}

struct Counter : eng::Behaviour {
  int ticks = 0;
  int nested = 0;
  eng::Task Inner() {
    co_await eng::NextFrame();
    ++nested;
  }
  eng::Task Loop() {
    for (;;) {
      ++ticks;
      co_await Inner();
      co_await eng::NextFrame();
    }
  }
  void OnFirstRun() override { StartTask(Loop()); }
};

TEST_F(Tasks, TaskRunsAtOnceAwaitsSubtasksAndEndsWithItsObject) {
  auto& obj = world->Create("c");
  auto& c = obj.Add<Counter>();
  Step();
  EXPECT_EQ(c.ticks, 1);  // ran at once until the first wait
  Step(4);
  EXPECT_EQ(c.ticks, 3);
  EXPECT_EQ(c.nested, 2);
  obj.SetActive(false);
  Step(4);
  EXPECT_EQ(c.ticks, 3);
  EXPECT_EQ(world->TaskCount(), 0u);
  obj.SetActive(true);
  world->Destroy(&obj);
  Step();
}

TEST_F(Tasks, WaitUntilAndWaitForOperation) {
  struct Op : eng::AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
  };
  auto op = std::make_shared<Op>();
  struct User : eng::Behaviour {
    std::shared_ptr<Op> op;
    bool flag = false;
    int stage = 0;
    eng::Task Run() {
      co_await eng::WaitUntil([this] { return flag; });
      stage = 1;
      co_await eng::WaitFor(op);
      stage = 2;
    }
    void OnFirstRun() override { StartTask(Run()); }
  };
  auto& u = world->Create("u").Add<User>();
  u.op = op;
  Step(3);
  EXPECT_EQ(u.stage, 0);
  u.flag = true;
  Step();
  EXPECT_EQ(u.stage, 1);
  op->done = true;
  Step();
  EXPECT_EQ(u.stage, 2);
}

TEST_F(Tasks, NamedCallsFireInScaledTimeRepeatAndCancel) {
  struct Caller : eng::Behaviour {
    int once = 0, rep = 0;
  };
  auto& obj = world->Create("c");
  auto& c = obj.Add<Caller>();
  c.CallLater("Once", 0.5f, [&] { ++c.once; });
  c.CallRepeating("Tick", 0.25f, 0.25f, [&] { ++c.rep; });
  c.CallLater("Never", 0.1f, [&] { ADD_FAILURE() << "cancelled call ran"; });
  EXPECT_TRUE(c.IsCallPending("Never"));
  c.CancelCall("Never");
  EXPECT_FALSE(c.IsCallPending("Never"));
  RunUntil(1.f);
  EXPECT_EQ(c.once, 1);
  EXPECT_EQ(c.rep, 4);  // 0.25, 0.5, 0.75, 1.0
  c.CancelCall("Tick");
  RunUntil(2.f);
  EXPECT_EQ(c.rep, 4);
  c.CallRepeating("Tick", 0.f, 1.f, [&] { ++c.rep; });
  world->Destroy(&obj);
  Step(100);
}

TEST_F(Tasks, FailingTaskIsLoggedAndEnds) {
  struct Bad : eng::Behaviour {
    eng::Task Run() {
      co_await eng::NextFrame();
      throw std::runtime_error("boom");
    }
    void OnFirstRun() override { StartTask(Run()); }
  };
  world->Create("b").Add<Bad>();
  Step(3);
  EXPECT_TRUE(world->GetLog().Contains("A task failed: boom"));
  EXPECT_EQ(world->TaskCount(), 0u);
}

}  // namespace
