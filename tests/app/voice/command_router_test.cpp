#include <gtest/gtest.h>

#include "voice/command_router.h"

namespace {

struct Outcome {
  QStringList sent;
  QStringList results;
  QStringList ran;
};

class CommandRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    router.sendToChannel = [this](const QString& text) { outcome.sent.append(text); };
    router.onResult = [this](const QString& text) { outcome.results.append(text); };
    router.currentLanguage = [this] { return language; };
    auto command = [this](const QString& name) {
      return [this, name] {
        outcome.ran.append(name);
        return name + QStringLiteral(" done");
      };
    };
    router.closedCommands = {
        {QStringLiteral("pt"),
         {{{QStringLiteral("parar gestos"), QStringLiteral("pare a camera"), QStringLiteral("parar a camera")},
           command(QStringLiteral("stop"))},
          {{QStringLiteral("iniciar gestos")}, command(QStringLiteral("start"))}}},
        {QStringLiteral("en"),
         {{{QStringLiteral("stop gestures"), QStringLiteral("stop the camera")}, command(QStringLiteral("stop"))},
          {{QStringLiteral("start gestures")}, command(QStringLiteral("start"))}}},
    };
  }
  CommandRouter router;
  Outcome outcome;
  QString language = QStringLiteral("pt");
};

TEST_F(CommandRouterTest, RoutesUtterances) {
  struct Case {
    const char* text;
    const char* source;
    const char* language;
    QStringList sent;
    QStringList ran;
  };
  const QList<Case> cases = {
      {"Claude, corrige o teste.", "voz", "pt", {QStringLiteral("corrige o teste.")}, {}},
      {"Cloudy abre o log", "voz", "pt", {QStringLiteral("abre o log")}, {}},
      {"Cuddle abre o log", "voz", "pt", {QStringLiteral("abre o log")}, {}},
      {"Code, pare a câmera!", "voz", "pt", {}, {QStringLiteral("stop")}},
      {"code iniciar gestos", "voz", "pt", {}, {QStringLiteral("start")}},
      {"Code stop the camera", "voz", "pt", {QStringLiteral("stop the camera")}, {}},
      {"Code stop the camera", "voz", "en", {}, {QStringLiteral("stop")}},
      {"Code stop the camera", "voz", "es", {QStringLiteral("stop the camera")}, {}},
      {"Code parar a camera agora", "voz", "pt", {QStringLiteral("parar a camera agora")}, {}},
      {"claude stop the camera", "voz", "en", {QStringLiteral("stop the camera")}, {}},  // claude never runs commands
      {"Claude", "voz", "pt", {}, {}},
      {"Claude x", "voz", "pt", {}, {}},
      {"Claude  ab", "voz", "pt", {QStringLiteral("ab")}, {}},
      {"ok", "gesto", "pt", {QStringLiteral("ok")}, {}},
      {"  pare a camera ", "gesto", "pt", {QStringLiteral("  pare a camera ")}, {}},
      {"…", "voz", "pt", {}, {}},
      {"…", "gesto", "pt", {}, {}},
      {"… !!", "gesto", "pt", {QStringLiteral("… !!")}, {}},
      {"", "gesto", "pt", {}, {}},
  };
  for (const Case& c : cases) {
    outcome = {};
    language = QString::fromLatin1(c.language);
    router.route(QString::fromUtf8(c.text), QString::fromLatin1(c.source));
    EXPECT_EQ(outcome.sent, c.sent) << c.text;
    EXPECT_EQ(outcome.ran, c.ran) << c.text;
    QStringList confirmations;
    for (const QString& ran : c.ran) confirmations.append(ran + QStringLiteral(" done"));
    EXPECT_EQ(outcome.results, confirmations) << c.text;
  }
}

TEST_F(CommandRouterTest, TheFirstMatchingCommandRunsOnce) {
  router.closedCommands[QStringLiteral("pt")].prepend(
      {{QStringLiteral("pare a camera")}, [this] {
         outcome.ran.append(QStringLiteral("first"));
         return QString();
       }});
  router.route(QStringLiteral("code pare a camera"), QStringLiteral("voz"));
  EXPECT_EQ(outcome.ran, QStringList{QStringLiteral("first")});
  EXPECT_EQ(outcome.results, QStringList{QString()});  // an empty confirmation is still reported
}

}  // namespace
