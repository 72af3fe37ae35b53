// The first run's end, the phone page's embedded address and the token gate's answers.
#include <QSettings>
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "shell/actions/first_run.h"
#include "shell/actions/token_gate.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

TEST(FirstRun, CompletingRecordsTheInstallOnlyOnceTheTermsWereAccepted) {
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "terms accepted" : "terms not accepted");
    QSettings().setValue(FirstRun::kTermsAccepted, accepted ? QStringLiteral("true") : QStringLiteral("false"));
    QSettings().remove(FirstRun::kOnboardingCompleted);
    int installs = 0;
    FirstRun::completeOnboarding([&] { ++installs; });
    EXPECT_EQ(QSettings().value(FirstRun::kOnboardingCompleted).toString(), QStringLiteral("true"));
    EXPECT_EQ(installs, accepted ? 1 : 0);
  }
}

TEST(MobileMonitorAddress, EmbedIsAddedOnceAndNothingElseChanges) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://192.168.1.4:8811/?token=x", "http://192.168.1.4:8811/?token=x&embed=1"},
      {"http://192.168.1.4:8811/", "http://192.168.1.4:8811/?embed=1"},
      {"http://h:8811/?embed=0&token=x", "http://h:8811/?embed=0&token=x"},
      {"http://h:8811/?token=x&embed", "http://h:8811/?token=x&embed"},
      {"http://h:8811/?token=a%2Bb", "http://h:8811/?token=a%2Bb&embed=1"},
      {"not a url at all", "not a url at all"},
      {"http://[bad", "http://[bad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MobileMonitorAddress::embedded(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
  }
}

TEST(TokenGate, EachFailureTellsItsOwnReasonAndATokenPasses) {
  using Result = ClaudeCredentials::TokenResult;
  const struct {
    const char* why;
    bool consent;
    Result token;
    bool passes;
    const char* toast;
  } cases[] = {
      {"consent refused", false, Result::token(QStringLiteral("t")), false, "Keychain Read Required"},
      {"no login", true, Result::missing(), false, "No Claude Code Session"},
      {"read refused", true, Result::refused(), false, "Keychain Blocked"},
      {"read failed", true, Result::unavailable(), false, "Keychain Blocked"},
      {"a token", true, Result::token(QStringLiteral("t")), true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ToastWatch toasts;
    ASSERT_TRUE(toasts.drain());
    int reads = 0;
    const bool passed = TokenGate::passes({[&] { return c.consent; }, [&] {
                                             ++reads;
                                             return c.token;
                                           }});
    EXPECT_EQ(passed, c.passes);
    EXPECT_EQ(reads, c.consent ? 1 : 0) << "nothing is read without consent";
    if (c.toast) {
      EXPECT_TRUE(toasts.waitFor(localized(QString::fromLatin1(c.toast))));
    }
    testenv::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(toasts.messages().size(), c.toast ? 1 : 0);
  }
}

}  // namespace
