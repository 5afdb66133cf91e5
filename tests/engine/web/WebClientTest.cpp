#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/HttpTestServer.h"
#include "web/WebClient.h"

namespace eng {
namespace {

using testsupport::HttpTestServer;
using namespace std::chrono_literals;

class WebClientTest : public ::testing::Test {
 protected:
  // Polls like the frame loop does until the request is delivered (a request that never is hangs
  // the test, which the test runner's time-out ends).
  bool PollUntilDone(const std::shared_ptr<WebRequest>& request) {
    while (!request->IsDone()) {
      client.Poll();
      std::this_thread::yield();
    }
    return true;
  }

  bool WaitForRequests(int count) {
    while (server.RequestCount() < count) std::this_thread::yield();
    return true;
  }

  HttpTestServer server;
  std::vector<std::string> logLines;
  WebClient client{[this](const std::string& line) { logLines.push_back(line); }};
};

TEST_F(WebClientTest, ReplyIsDeliveredOnTheMainThreadOnlyByPoll) {
  server.SetReply(201, "hello");
  auto request = client.Get(server.Url("/probe"), 5.f);
  int calls = 0;
  std::thread::id callbackThread;
  bool doneInCallback = false;
  bool polling = false, deliveredInPoll = false;
  request->OnDone([&](const WebRequest& done) {
    ++calls;
    deliveredInPoll = polling;
    callbackThread = std::this_thread::get_id();
    doneInCallback = done.IsDone();
  });

  // However far the worker has got, the reply is delivered inside a Poll and nowhere else.
  ASSERT_TRUE(WaitForRequests(1));
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Status(), 0);
  while (!request->IsDone()) {
    EXPECT_EQ(calls, 0);
    polling = true;
    client.Poll();
    polling = false;
    std::this_thread::yield();
  }
  EXPECT_TRUE(deliveredInPoll);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_TRUE(doneInCallback);
  EXPECT_FALSE(request->HasError()) << request->Error();
  EXPECT_EQ(request->Status(), 201);
  EXPECT_EQ(request->Body(), "hello");
  EXPECT_EQ(request->Progress(), 1.f);
  EXPECT_EQ(server.LastPath(), "/probe");

  client.Poll();
  EXPECT_EQ(calls, 1);
  // A callback set after delivery runs at once.
  int lateCalls = 0;
  request->OnDone([&](const WebRequest&) { ++lateCalls; });
  EXPECT_EQ(lateCalls, 1);
}

TEST_F(WebClientTest, HttpErrorStatusIsAReplyNotATransportError) {
  server.SetReply(404, "gone");
  auto request = client.Get(server.Url(), 5.f);
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_FALSE(request->HasError());
  EXPECT_EQ(request->Status(), 404);
  EXPECT_EQ(request->Body(), "gone");
}

TEST_F(WebClientTest, StoppedServerGivesAnErrorAndRestartServesAgain) {
  server.Stop();
  auto refused = client.Get(server.Url(), 5.f);
  ASSERT_TRUE(PollUntilDone(refused));
  EXPECT_TRUE(refused->HasError());
  EXPECT_FALSE(refused->Error().empty());
  EXPECT_EQ(refused->Status(), 0);

  ASSERT_TRUE(server.Start());
  server.SetReply(200, "back");
  auto again = client.Get(server.Url(), 5.f);
  ASSERT_TRUE(PollUntilDone(again));
  EXPECT_FALSE(again->HasError()) << again->Error();
  EXPECT_EQ(again->Body(), "back");
}

TEST_F(WebClientTest, OfflineFailsOnTheNextPollWithoutConnecting) {
  client.SetOffline(true);
  auto request = client.Get(server.Url(), 5.f);
  EXPECT_FALSE(request->IsDone());
  client.Poll();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "network down");
  EXPECT_EQ(server.ConnectionCount(), 0);

  client.SetOffline(false);
  auto online = client.Get(server.Url(), 5.f);
  ASSERT_TRUE(PollUntilDone(online));
  EXPECT_FALSE(online->HasError()) << online->Error();
  EXPECT_EQ(server.ConnectionCount(), 1);
}

// Only http and https: the address is a setting, and a setting must not reach local files or other
// services. The server's port is used so that any protocol that did connect would show in its counter.
TEST_F(WebClientTest, RefusesEverySchemeButHttpAndHttps) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  for (const std::string& url :
       std::vector<std::string>{"file:///etc/passwd", "FILE:///etc/passwd", "ftp://" + hostPort + "/",
                                "gopher://" + hostPort + "/", "dict://" + hostPort + "/x",
                                "telnet://" + hostPort, "/etc/passwd", ""}) {
    SCOPED_TRACE(url);
    auto request = client.Get(url, 5.f);
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_TRUE(request->HasError());
    EXPECT_EQ(request->Body(), "");
  }
  EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(WebClientTest, RedirectsAreFollowedUpToThreeAndNeverToAFile) {
  server.SetRoute("/old", {301, "", {{"Location", "/new"}}});
  server.SetRoute("/new", {200, "moved here", {}});
  auto moved = client.Get(server.Url("/old"), 5.f);
  ASSERT_TRUE(PollUntilDone(moved));
  EXPECT_FALSE(moved->HasError()) << moved->Error();
  EXPECT_EQ(moved->Body(), "moved here");

  server.SetRoute("/loop", {302, "", {{"Location", "/loop"}}});
  const int before = server.RequestCount();
  auto loop = client.Get(server.Url("/loop"), 5.f);
  ASSERT_TRUE(PollUntilDone(loop));
  EXPECT_TRUE(loop->HasError());
  EXPECT_EQ(server.RequestCount() - before, 4);  // the request and three redirects

  server.SetRoute("/to-file", {302, "", {{"Location", "file:///etc/passwd"}}});
  auto toFile = client.Get(server.Url("/to-file"), 5.f);
  ASSERT_TRUE(PollUntilDone(toFile));
  EXPECT_TRUE(toFile->HasError());
  EXPECT_EQ(toFile->Body(), "");
}

// With a Content-Length the cap refuses the reply up front; without one it stops the transfer.
TEST_F(WebClientTest, BodyIsCappedAtOneMebibyte) {
  struct Case {
    size_t size;
    bool sendLength;
    bool fits;
  };
  const size_t cap = WebClient::kMaxBodyBytes;
  for (const Case c : {Case{cap, true, true}, Case{cap + 1, true, false}, Case{cap, false, true},
                       Case{cap + 1, false, false}, Case{4 * cap, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.size << (c.sendLength ? " with length" : " without length"));
    server.SetReply({200, std::string(c.size, 'x'), {}, c.sendLength});
    auto request = client.Get(server.Url(), 10.f);
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request->HasError(), !c.fits) << request->Error();
    EXPECT_EQ(request->Body().size(), c.fits ? c.size : 0u);
    if (!c.fits) {
      EXPECT_EQ(request->Error(), "reply body over 1 MiB");
    }
  }
}

TEST_F(WebClientTest, SilentPeerTimesOutAfterTheGivenTime) {
  server.SetSilent(true);
  auto request = client.Get(server.Url(), 0.2f);
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_TRUE(request->HasError());
  EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST_F(WebClientTest, UnusableTimeOutIsLoggedAndReplacedByTheDefault) {
  for (const float timeout : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
    logLines.clear();
    auto request = client.Get(server.Url(), timeout);
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_FALSE(request->HasError()) << request->Error();
    EXPECT_EQ(logLines.size(), 1u) << timeout;
  }
}

// Quitting must not wait for the time-out: the request fails as shut down, not as timed out (a
// client that waited would hang here for an hour).
TEST_F(WebClientTest, ShutdownAbortsARequestToASilentPeer) {
  server.SetSilent(true);
  auto request = client.Get(server.Url(), 3600.f);
  ASSERT_TRUE(WaitForRequests(1));

  client.Shutdown();

  client.Poll();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "web client shut down");
  auto after = client.Get(server.Url(), 5.f);
  client.Poll();
  ASSERT_TRUE(after->IsDone());
  EXPECT_TRUE(after->HasError());
}

TEST(WebClientLifetime, DestructorAbortsARequestToASilentPeer) {
  HttpTestServer server;
  server.SetSilent(true);
  std::shared_ptr<WebRequest> request;
  {
    WebClient client;  // a client that waited for the hour's time-out would hang here
    request = client.Get(server.Url(), 3600.f);
    request->OnDone([held = request](const WebRequest&) {});
    while (server.RequestCount() < 1) std::this_thread::yield();
    ASSERT_EQ(server.RequestCount(), 1);
  }
  EXPECT_FALSE(request->IsDone());  // never delivered: no Poll after the client is gone
  // Its callback, which held the request, was dropped with the client: nothing keeps it alive.
  std::weak_ptr<WebRequest> weak = request;
  request.reset();
  EXPECT_TRUE(weak.expired());
}

// Many transfers at once on the one worker; each callback runs once, and a callback may start a new
// request, which is delivered by a later Poll.
TEST_F(WebClientTest, ConcurrentRequestsEachCompleteOnce) {
  server.SetReply(200, "ok");
  constexpr int kCount = 16;
  std::vector<std::shared_ptr<WebRequest>> requests;
  std::vector<int> calls(kCount, 0);
  std::shared_ptr<WebRequest> followUp;
  for (int i = 0; i < kCount; ++i) {
    requests.push_back(client.Get(server.Url("/" + std::to_string(i)), 10.f));
    requests.back()->OnDone([&, i](const WebRequest&) {
      ++calls[i];
      if (!followUp) followUp = client.Get(server.Url("/again"), 10.f);
    });
  }
  for (const auto& request : requests) ASSERT_TRUE(PollUntilDone(request));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(requests[i]->Body(), "ok") << requests[i]->Error();
  }
  ASSERT_TRUE(followUp);
  ASSERT_TRUE(PollUntilDone(followUp));
  EXPECT_FALSE(followUp->HasError()) << followUp->Error();
  EXPECT_EQ(server.RequestCount(), kCount + 1);
}

// Without a usable libcurl the game plays offline: one log line, every request fails as "network
// down", and shutting down with the worker gone is fine.
TEST(WebClientLibrary, MissingLibraryIsOneLineAndEveryRequestFailsAsOffline) {
  std::vector<std::string> lines;
  WebClient client([&](const std::string& line) { lines.push_back(line); }, "libno-such-curl.so.4");
  auto first = client.Get("http://127.0.0.1:1/", 5.f);
  auto second = client.Get("http://127.0.0.1:1/", 5.f);
  while (!first->IsDone() || !second->IsDone()) {
    client.Poll();
    std::this_thread::yield();
  }
  auto later = client.Get("http://127.0.0.1:1/", 5.f);
  client.Poll();
  ASSERT_TRUE(later->IsDone());
  for (const auto& request : {first, second, later}) EXPECT_EQ(request->Error(), "network down");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("libno-such-curl.so.4"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("offline"), std::string::npos) << lines[0];
  client.Shutdown();
}

}  // namespace
}  // namespace eng
