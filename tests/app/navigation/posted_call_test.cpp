// Calls posted at a priority: their order against each other and against a plain queued call, and
// a call whose context went away before the loop reached it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <memory>

#include "navigation/posted_call.h"

TEST(PostedCallTest, RunsByPriorityThenInPostingOrder) {
  QObject context;
  QStringList ran;
  PostedCall::post(&context, [&] { ran << "low 1"; }, Qt::LowEventPriority);
  QMetaObject::invokeMethod(&context, [&] { ran << "queued"; }, Qt::QueuedConnection);
  PostedCall::post(&context, [&] { ran << "normal"; }, Qt::NormalEventPriority);
  PostedCall::post(&context, [&] { ran << "high"; }, Qt::HighEventPriority);
  PostedCall::post(&context, [&] { ran << "low 2"; }, Qt::LowEventPriority);
  EXPECT_TRUE(ran.isEmpty()) << "nothing runs before the loop";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, (QStringList{"high", "queued", "normal", "low 1", "low 2"}));
  // Each call ran once; no receiver is left behind under the context.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran.size(), 5);
  EXPECT_TRUE(context.children().isEmpty());
}

TEST(PostedCallTest, ACallWhoseContextIsGoneIsDropped) {
  int ran = 0;
  auto context = std::make_unique<QObject>();
  PostedCall::post(context.get(), [&] { ++ran; }, Qt::HighEventPriority);
  context.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, 0);
}
