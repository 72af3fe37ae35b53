#include "vault/env_redactor.h"

#include <gtest/gtest.h>

#include <QFile>

#include "kit/debug_log.h"
#include "support/test_env.h"

namespace {

const QString M = QStringLiteral("\u2022\u2022\u2022\u2022");

TEST(EnvRedactorTest, Qualification) {
  struct Case {
    QString value;
    bool sensitive;
  };
  const std::vector<Case> cases = {
      {"abcdefg", false},              // seven characters
      {"abcdefgh", true},              // eight
      {"12345678", false},             // only digits
      {"1234-5678", true},             // digits with a hyphen
      {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", false},  // Arabic-Indic digits
      {"PRODUCTION", false},           // a common word in capitals
      {"production-db", true},         // the word with more letters
      {"localhost:5432", true},        // not a member of the fixed list
      {"https://localhost", false},
      {"http://localhost", false},
      {"development", false},
      {"  abcdefgh  ", true},          // trimmed form has eight characters
      {"  abcdefg\n", false},          // trimmed form has seven
      // Seven user-perceived characters that take more than eight UTF-16 units.
      {"e\u0301e\u0301e\u0301e\u0301abc", false},
      {"\U0001F600\U0001F600\U0001F600\U0001F600", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EnvRedactor::isSensitive(c.value), c.sensitive) << c.value.toStdString();
}

TEST(EnvRedactorTest, ExplicitListMasking) {
  struct Case {
    const char* name;
    QString text;
    QStringList secrets;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"empty text", "", {"abcdefgh"}, ""},
      {"seven characters kept", "key=abcdefg", {"abcdefg"}, "key=abcdefg"},
      {"eight characters masked", "key=abcdefgh!", {"abcdefgh"}, "key=" + M + "!"},
      {"digits kept", "pin 12345678", {"12345678"}, "pin 12345678"},
      {"digits with hyphen masked", "pin 1234-5678", {"1234-5678"}, "pin " + M},
      {"common word kept", "env PRODUCTION", {"PRODUCTION"}, "env PRODUCTION"},
      {"word with suffix masked", "env production-eu", {"production-eu"}, "env " + M},
      // The shorter value is the start of the longer one: each disappears whole.
      {"longest first", "a=abcdefghijkl b=abcdefgh", {"abcdefgh", "abcdefghijkl"},
       "a=" + M + " b=" + M},
      // Equal lengths in list order: the first one found consumes the overlap.
      {"equal length list order", "xxabcdefghyy", {"abcdefgh", "cdefghyy"}, "xx" + M + "yy"},
      {"equal length list order reversed", "xxabcdefghyy", {"cdefghyy", "abcdefgh"},
       "xxab" + M},
      {"leading space only with space", "t= abcdefgh u=abcdefgh", {" abcdefgh"},
       "t=" + M + " u=abcdefgh"},
      {"case sensitive", "SECRETVALUE secretvalue", {"SECRETVALUE"}, M + " secretvalue"},
      {"every occurrence four bullets", "aVeryLongSecretValue123 and aVeryLongSecretValue123",
       {"aVeryLongSecretValue123"}, M + " and " + M},
      {"supplied twice masked once", "token s3cr3t-v4lue end", {"s3cr3t-v4lue", "s3cr3t-v4lue"},
       "token " + M + " end"},
      {"non-overlapping left to right", "aaaaaaaaaaaa", {"aaaaaaaa"}, M + "aaaa"},
      {"no secrets", "nothing here", {}, "nothing here"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EnvRedactor::redact(c.text, c.secrets), c.expected) << c.name;
}

TEST(EnvRedactorTest, ProcessWideListAndDebugLog) {
  // Before any vault published its values every text is unchanged.
  EXPECT_EQ(EnvRedactor::redact("hvs.CAESIJ2xYzAbCdEf"), "hvs.CAESIJ2xYzAbCdEf");
  // A disabled variable's value is handed over like any other; short values are dropped.
  EnvRedactor::updateSecrets({"hvs.CAESIJ2xYzAbCdEf", "short", "disabledValue99"});
  EXPECT_EQ(EnvRedactor::redact("token hvs.CAESIJ2xYzAbCdEf and disabledValue99 short"),
            "token " + M + " and " + M + " short");
  EXPECT_EQ(EnvRedactor::redact(""), "");

  // The debug log masks its field values from the first update on.
  DebugLog::event("vault_test", {{"value", "x=hvs.CAESIJ2xYzAbCdEf"}, {"empty", ""}});
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("vault_test value=\"x=" + M + "\" empty=\"-\"")) << text.toStdString();
  EXPECT_FALSE(text.contains("CAESIJ"));

  // The list is replaced whole.
  EnvRedactor::updateSecrets({"anotherSecret1"});
  EXPECT_EQ(EnvRedactor::redact("hvs.CAESIJ2xYzAbCdEf anotherSecret1"), "hvs.CAESIJ2xYzAbCdEf " + M);
  EnvRedactor::updateSecrets({});
  EXPECT_EQ(EnvRedactor::redact("anotherSecret1"), "anotherSecret1");
}

}  // namespace
