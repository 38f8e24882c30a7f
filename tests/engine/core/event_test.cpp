/*
 * Covers changes to an event's handlers while a raise is under way, and subscriptions that end
 * before or after the event itself does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"

namespace rf {
namespace {

TEST(Event, HandlerRemovingItselfAndAnotherDuringRaise) {
  Event<int> ev;
  std::vector<int> calls;
  Subscription a, b, c;
  a = ev.subscribe([&](int v) {
    calls.push_back(10 + v);
    // The closure is still running and reads c on the next line, so the event must keep it alive
    // past this reset.
    a.reset();  // itself
    c.reset();  // one not yet called in this raise
  });
  b = ev.subscribe([&](int v) { calls.push_back(20 + v); });
  c = ev.subscribe([&](int v) { calls.push_back(30 + v); });
  ev(1);
  EXPECT_EQ(calls, (std::vector<int>{11, 21}));
  ev(2);
  EXPECT_EQ(calls, (std::vector<int>{11, 21, 22}));
}

TEST(Event, SubscriptionEndsWithItsScopeAndMayOutliveTheEvent) {
  Subscription late;
  int count = 0;
  {
    Event<> ev;
    {
      auto s = ev.subscribe([&] { ++count; });
      ev();
    }
    ev();
    EXPECT_EQ(count, 1);
    late = ev.subscribe([&] { ++count; });
  }
  late.reset();  // the event is gone: must not crash
  EXPECT_FALSE(late.active());
}

TEST(Event, HandlerAddedDuringRaiseWaitsForTheNextRaise) {
  Event<> ev;
  int inner = 0;
  Subscription added;
  // The active() guard allows one inner subscription only, so the second raise brings inner to 1.
  auto s = ev.subscribe([&] {
    if (!added.active()) added = ev.subscribe([&] { ++inner; });
  });
  ev();
  EXPECT_EQ(inner, 0);
  ev();
  EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace rf
