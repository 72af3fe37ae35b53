#include "settings/view/onboarding/tutorial_window_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/onboarding/tutorial_tips.h"
#include "settings/view/onboarding/emoji_label.h"
#include "settings/view/onboarding/terms_text.h"
#include "settings/view/onboarding/tutorial_view.h"
#include "support/test_env.h"

namespace {

QStringList texts(QWidget* page, const QString& name) {
  QStringList out;
  for (QLabel* label : page->findChildren<QLabel*>(name)) out << label->text();
  return out;
}

TEST(TutorialWindowTest, OneWindowWithTwoTabsInOrder) {
  TutorialWindowController controller;
  controller.show();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(540, 640));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(DockPresence::holders().count(DockPresence::Holder::tutorialWindow));
  controller.show();
  EXPECT_EQ(controller.window(), window);

  QTabWidget* tabs = controller.view()->tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(0), localized("Gestures"));
  EXPECT_EQ(tabs->tabText(1), localized("Voice"));
  EXPECT_EQ(texts(tabs->widget(0), "tutorialSection"),
            QStringList({localized("Answer"), localized("Dictate and Navigate"), localized("Cursor by Gesture"),
                         localized("Magnifier")}));
  EXPECT_EQ(texts(tabs->widget(1), "tutorialSection"), QStringList({localized("Commands"), localized("Wave")}));
  // The spoken commands stay as written in every language.
  for (UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    TutorialView view;
    EXPECT_EQ(texts(view.tabs()->widget(1), "spokenCommand"),
              QStringList({"ambrel code parar gestos", "ambrel coding iniciar gestos", "ambrel claude ..."}));
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);

  window->close();
  EXPECT_FALSE(DockPresence::holders().count(DockPresence::Holder::tutorialWindow));
}

TEST(TutorialWindowTest, SectionsHoldTheirTipsInOrder) {
  const QList<TutorialTips::Section>& sections = TutorialTips::gestureSections();
  ASSERT_EQ(sections.size(), 4);
  const std::vector<qsizetype> sizes{4, 5, 3, 1};
  for (qsizetype i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].tips.size(), sizes[i]) << i;
  EXPECT_EQ(sections[0].tips[0].symbol, QString::fromUcs4(U"\U0001F44D"));
  EXPECT_EQ(sections[3].tips[0].titleKey, "Fist Magnifier");
  EXPECT_EQ(TutorialTips::wizardGestures().size(), 6);
  EXPECT_EQ(TutorialTips::wizardVoice().symbol, QString::fromUcs4(U"\U0001F5E3"));
}

TEST(TutorialWindowTest, ALongDetailWrapsAndGrowsItsCard) {
  TutorialView view;
  view.show();
  QLabel* detail = view.tabs()->widget(0)->findChild<QLabel*>("tipDetail");
  ASSERT_NE(detail, nullptr);
  QWidget* card = detail->parentWidget();
  while (card && card->objectName() != "tutorialCard") card = card->parentWidget();
  ASSERT_NE(card, nullptr);
  const int before = card->height();
  ASSERT_GT(before, 0);
  detail->setText(QString("a long detail that wraps ").repeated(20));
  // The text takes several more lines inside the card, which grows with them (once laid out).
  EXPECT_TRUE(testenv::waitUntil([&] { return card->height() > before + 40; }, testenv::kSlowWait)) << card->height();
  EXPECT_LE(card->width(), view.width());
}

TEST(TermsTextTest, OnlyHttpsTargetsOpenAndMarkupStaysLiteral) {
  const TermsText::Targets targets{"https://example.org/terms", ""};
  struct Case {
    const char* written;
    const char* opens;
  };
  const Case cases[] = {{"terms", "https://example.org/terms"},
                        {"privacy", "ambrel-text:privacy"},  // no address: the shipped text
                        {"javascript:alert(1)", ""},
                        {"http://example.org/", ""},
                        {"file:///etc/passwd", ""},
                        {"https://example.org/p", "https://example.org/p"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(TermsText::openableTarget(c.written, targets).toString(), c.opens);
  }
  TermsText text("<script>x()</script> [run](javascript:alert(1)) and [Terms](terms)", targets);
  QList<QUrl> opened;
  text.open = [&](const QUrl& url) { opened << url; };
  EXPECT_TRUE(text.toPlainText().startsWith("<script>x()</script> run and Terms"));
  Q_EMIT text.anchorClicked(QUrl("javascript:alert(1)"));
  EXPECT_TRUE(opened.isEmpty());
  Q_EMIT text.anchorClicked(QUrl("https://example.org/terms"));
  EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/terms")});
  // Only the terms link became an anchor.
  EXPECT_TRUE(text.toHtml().contains("https://example.org/terms"));
  EXPECT_FALSE(text.toHtml().contains("javascript"));
  Q_EMIT text.anchorClicked(QUrl("ambrel-text:nothing"));
  EXPECT_EQ(opened.size(), 1) << "a shipped text of no such name";
}

TEST(EmojiLabelTest, AnUncoveredCodePointDrawsNothing) {
  // A private-use code point no installed font draws.
  EmojiLabel missing(QString::fromUcs4(U"\U000F0000"), 20, 26);
  EXPECT_FALSE(missing.covered());
  EXPECT_EQ(missing.width(), 26);
  EXPECT_TRUE(EmojiLabel(QStringLiteral("A"), 20, 26).covered());
}

}  // namespace
