/*
 * Checks a web client that answers from a canned reply: Get leaves the request pending, and the
 * next Poll completes it, running its callback if it has one.
 */
#include <gtest/gtest.h>

#include "web/CannedWebClient.h"

namespace eng {
namespace {

TEST(CannedWebClient, AnswersOnTheNextPollAndFailsWhileOffline) {
  CannedWebClient client;
  client.SetReply({204, "canned", ""});
  IWebClient& web = client;

  auto up = web.Get("https://example.invalid/", 5.f);
  int calls = 0;
  up->OnDone([&](const WebRequest&) { ++calls; });
  EXPECT_FALSE(up->IsDone());
  web.Poll();
  ASSERT_TRUE(up->IsDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(up->Status(), 204);
  EXPECT_EQ(up->Body(), "canned");
  EXPECT_FALSE(up->HasError());

  web.SetOffline(true);
  auto down = web.Get("https://example.invalid/", 5.f);
  web.Poll();
  ASSERT_TRUE(down->IsDone());
  EXPECT_EQ(down->Error(), "network down");
  EXPECT_EQ(down->Status(), 0);
  // The request that failed offline is recorded too, hence two.
  EXPECT_EQ(client.Requested().size(), 2u);
}

}  // namespace
}  // namespace eng
