#include <gtest/gtest.h>

#include "support/WorldFixture.h"
#include "time/ScopeGuard.h"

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
  // A task started again ends when its object is destroyed.
  obj.SetActive(true);
  c.StartTask(c.Loop());
  EXPECT_EQ(c.ticks, 4);
  world->Destroy(&obj);
  EXPECT_EQ(world->TaskCount(), 1u);
  Step(4);  // the behaviour is freed: a task that outlived it would touch freed memory here
  EXPECT_EQ(world->TaskCount(), 0u);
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
  // A repeating call ends with its object, even one due in the frame of the destroy.
  int afterDestroy = 0;
  c.CallRepeating("Tick", 0.f, 1.f, [&] { ++afterDestroy; });
  world->Destroy(&obj);
  Step(100);
  EXPECT_EQ(afterDestroy, 1);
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

// Tasks resume before the calls that fall due in the same frame.
TEST_F(Tasks, TasksResumeBeforeCallsDueTheSameFrame) {
  struct Both : eng::Behaviour {
    std::vector<std::string> order;
    eng::Task Run() {
      co_await eng::WaitSeconds(0.25f);
      order.push_back("task");
    }
  };
  auto& b = world->Create("b").Add<Both>();
  b.CallLater("call", 0.25f, [&] { b.order.push_back("call"); });
  b.StartTask(b.Run());
  RunUntil(0.25f);
  EXPECT_EQ(b.order, (std::vector<std::string>{"task", "call"}));
}

// A repeating call that fell behind (a long frame) runs once in that frame and once more on the next,
// then keeps its interval from there: it never runs once per frame to catch up.
TEST_F(Tasks, RepeatingCallDoesNotCatchUpAfterALongFrame) {
  auto& b = world->Create("b").Add<eng::Behaviour>();
  int runs = 0;
  b.CallRepeating("Tick", 0.1f, 0.1f, [&] { ++runs; });
  Step(1, 1.f);
  EXPECT_EQ(runs, 1);
  Step(6);  // 6/64 s: under one interval after the catch-up run
  EXPECT_EQ(runs, 2);
}

TEST_F(Tasks, FailureOfAnAwaitedTaskIsLoggedAndEndsTheAwaitingTask) {
  struct Nested : eng::Behaviour {
    bool resumedAfterFailure = false;
    eng::Task Inner() {
      co_await eng::NextFrame();
      throw std::runtime_error("inner boom");
    }
    eng::Task Outer() {
      co_await Inner();
      resumedAfterFailure = true;
    }
  };
  auto& n = world->Create("n").Add<Nested>();
  n.StartTask(n.Outer());
  Step(3);
  EXPECT_TRUE(world->GetLog().Contains("A task failed: inner boom"));
  EXPECT_FALSE(n.resumedAfterFailure);
  EXPECT_EQ(world->TaskCount(), 0u);
}

TEST_F(Tasks, TaskDoesNotStartOnAnInactiveObject) {
  struct Starter : eng::Behaviour {
    bool ran = false;
    eng::Task Run() {
      ran = true;
      co_return;
    }
  };
  auto& obj = world->Create("idle");
  auto& s = obj.Add<Starter>();
  obj.SetActive(false);
  eng::TaskHandle h = s.StartTask(s.Run());
  EXPECT_FALSE(s.ran);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(world->TaskCount(), 0u);
  EXPECT_TRUE(world->GetLog().Contains("A task cannot start on an inactive object: idle"));
}

// A handle stops its task at once: the task never resumes and its scope guards run then, while a
// finished task's handle does nothing. A task that stops itself runs on to its next wait.
TEST_F(Tasks, HandleStopsATaskAndItsGuardsRun) {
  struct Guarded : eng::Behaviour {
    std::vector<std::string> log;
    eng::TaskHandle self;
    eng::Task Wait(std::string name) {
      eng::ScopeGuard guard([this, name] { log.push_back(name + " guard"); });
      co_await eng::WaitSeconds(1.f);
      log.push_back(name + " done");
    }
    eng::Task StopSelf() {
      eng::ScopeGuard guard([this] { log.push_back("self guard"); });
      co_await eng::NextFrame();
      self.Stop();
      log.push_back("self on");
      co_await eng::NextFrame();
      log.push_back("self resumed");
    }
  };
  auto& g = world->Create("g").Add<Guarded>();
  eng::TaskHandle stopped = g.StartTask(g.Wait("a"));
  eng::TaskHandle finished = g.StartTask(g.Wait("b"));
  EXPECT_TRUE(stopped.Running());
  Step();
  stopped.Stop();
  EXPECT_FALSE(stopped.Running());
  EXPECT_EQ(g.log, (std::vector<std::string>{"a guard"}));
  RunUntil(1.1f);
  EXPECT_FALSE(finished.Running());
  finished.Stop();
  EXPECT_EQ(g.log, (std::vector<std::string>{"a guard", "b done", "b guard"}));
  g.log.clear();
  g.self = g.StartTask(g.StopSelf());
  Step(3);
  EXPECT_EQ(g.log, (std::vector<std::string>{"self on", "self guard"}));
  EXPECT_FALSE(eng::TaskHandle().Running());
  EXPECT_EQ(world->TaskCount(), 0u);
}

// A killed task's guards run when its object is deactivated or destroyed, and when the world goes,
// while the behaviour still exists.
TEST_F(Tasks, GuardsRunWhenTheObjectEnds) {
  struct Holder : eng::Behaviour {
    std::vector<std::string>* log = nullptr;
    eng::Task Hold(std::string name) {
      eng::ScopeGuard guard(
          [this, name] { log->push_back(name + (Object().IsDestroyed() ? " (destroyed)" : "")); });
      co_await eng::WaitUntil([] { return false; });
    }
  };
  std::vector<std::string> log;
  auto& a = world->Create("a");
  auto& h = a.Add<Holder>();
  h.log = &log;
  h.StartTask(h.Hold("deactivated"));
  a.SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivated"}));
  a.SetActive(true);
  h.StartTask(h.Hold("destroyed"));
  world->Destroy(&a);
  Step();
  auto& k = world->Create("k").Add<Holder>();
  k.log = &log;
  k.StartTask(k.Hold("teardown"));
  world.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"deactivated", "destroyed (destroyed)", "teardown"}));
}

}  // namespace
