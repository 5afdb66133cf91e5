// The connectivity watcher against a real HTTP server on the loopback, through the real web client.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "NoInternetNew.h"
#include "app/Settings.h"
#include "scene/World.h"
#include "support/HttpTestServer.h"
#include "support/WorldFixture.h"
#include "web/WebClient.h"

namespace {

class ConnectivityProbe : public test::WorldFixture {
 protected:
  testsupport::HttpTestServer server;
  std::shared_ptr<eng::WebClient> web = std::make_shared<eng::WebClient>();
  NoInternetNew* watcher = nullptr;
  eng::SceneObject* panel = nullptr;

  void SetUp() override {
    auto settings = std::make_shared<eng::Settings>();
    settings->Set("net.probeUrl", server.Url("/probe"));
    settings->Set("net.timeoutSeconds", "2");
    world->SetService<eng::Settings>(settings);
    world->SetService<eng::IWebClient>(web);
    world->AddFramePump([w = web.get()] { w->Poll(); });
    auto& obj = world->Create("NoInternet");
    watcher = &obj.Add<NoInternetNew>();
    panel = &world->Create("NoInternetPanel", &obj);
    panel->SetActive(false);
  }
  // Steps until `probes` probes have finished; the reply comes from another thread, so frames are
  // spaced out a little in real time. Returns the game time at which it happened.
  float StepUntilProbes(int probes) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (watcher->ProbesFinished() < probes && std::chrono::steady_clock::now() < giveUp) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(watcher->ProbesFinished(), probes);
    return world->GetTime().time;
  }
};

TEST_F(ConnectivityProbe, PanelFollowsTheServerEveryTenSeconds) {
  panel->SetActive(true);  // so that "hidden" is the probe's doing
  StepUntilProbes(1);
  EXPECT_FALSE(watcher->PanelShown()) << "server up: hidden";
  EXPECT_EQ(server.LastPath(), "/probe");

  const uint16_t port = server.Port();
  server.Stop();
  const float down = StepUntilProbes(2);
  EXPECT_TRUE(watcher->PanelShown()) << "server stopped: shown after the next probe";

  ASSERT_TRUE(server.Start());
  ASSERT_EQ(server.Port(), port) << "the watcher keeps the address it read";
  const float up = StepUntilProbes(3);
  EXPECT_FALSE(watcher->PanelShown()) << "server back: hidden again";
  EXPECT_GE(up - down, NoInternetNew::kProbeInterval);
  EXPECT_LT(up - down, NoInternetNew::kProbeInterval + 1.f);
}

TEST_F(ConnectivityProbe, AnHttpErrorStatusIsStillOnline) {
  server.SetReply(503, "busy");
  StepUntilProbes(1);
  EXPECT_FALSE(watcher->PanelShown());
}

TEST_F(ConnectivityProbe, NoWebServiceCountsAsOffline) {
  world = MakeWorld();
  auto& obj = world->Create("NoInternet");
  watcher = &obj.Add<NoInternetNew>();
  world->Create("NoInternetPanel", &obj).SetActive(false);
  StepUntilProbes(1);
  EXPECT_TRUE(watcher->PanelShown());
}

}  // namespace
