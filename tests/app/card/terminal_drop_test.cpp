// Drops onto a terminal: shell quoting, refusals, images stored as PNG shots, card drags.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

#include "screen/capture_service.h"
#include "card/terminal_drop.h"
#include "support/test_env.h"

namespace {

using TerminalDrop::CardDrag;
using TerminalDrop::Text;
using TerminalDrop::Unsupported;

std::unique_ptr<QMimeData> files(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

std::unique_ptr<QMimeData> text(const QString& value) {
  auto data = std::make_unique<QMimeData>();
  data->setText(value);
  return data;
}

QByteArray encoded(const char* format) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(TerminalDropTest, EscapeTable) {
  const QList<std::pair<QString, QString>> cases{
      {"/a/plain-file_1.txt", "/a/plain-file_1.txt"},
      {"/a/My File (1).png", "/a/My\\ File\\ \\(1\\).png"},
      {"/a/it's $HOME\\x", "/a/it\\'s\\ \\$HOME\\\\x"},
      {"\"`&;|<>[]{}*?!#~^", "\\\"\\`\\&\\;\\|\\<\\>\\[\\]\\{\\}\\*\\?\\!\\#\\~\\^"},
      {"/ä/日本/😀", "/ä/日本/😀"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(TerminalDrop::escape(path), expected) << path.toStdString();
}

TEST(TerminalDropTest, FilesAreTypedQuotedWithTrailingSpace) {
  auto one = files({"/tmp/My File (1).png"});
  EXPECT_TRUE(TerminalDrop::accepts(*one));
  EXPECT_EQ(TerminalDrop::resolve(*one), TerminalDrop::Outcome(Text{"/tmp/My\\ File\\ \\(1\\).png "}));
  auto two = files({"/tmp/a b", "/tmp/c"});
  EXPECT_EQ(TerminalDrop::resolve(*two), TerminalDrop::Outcome(Text{"/tmp/a\\ b /tmp/c "}));
}

TEST(TerminalDropTest, ControlCharactersInPathsAreRefused) {
  for (const QString& path : {QStringLiteral("/tmp/a\rb"), QStringLiteral("/tmp/a\tb"), QStringLiteral("/tmp/a\nb"),
                              QStringLiteral("/tmp/a\x1b[31m"), QString("/tmp/a") + QChar(127)}) {
    auto data = files({QStringLiteral("/tmp/ok"), path});
    const auto outcome = TerminalDrop::resolve(*data);
    ASSERT_TRUE(std::holds_alternative<Unsupported>(outcome)) << path.toStdString();
    EXPECT_TRUE(std::get<Unsupported>(outcome).types.contains("text/uri-list"));
  }
}

TEST(TerminalDropTest, WebLinkIsPlainText) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl(QStringLiteral("https://example.invalid/x"))});
  data->setText(QStringLiteral("https://example.invalid/x"));
  EXPECT_EQ(TerminalDrop::resolve(*data), TerminalDrop::Outcome(Text{"https://example.invalid/x"}));
}

TEST(TerminalDropTest, TextLengthLimitInCharacters) {
  auto limit = text(QString(TerminalDrop::maxTextCharacters, QLatin1Char('x')));
  EXPECT_TRUE(TerminalDrop::accepts(*limit));
  EXPECT_TRUE(std::holds_alternative<Text>(TerminalDrop::resolve(*limit)));
  auto over = text(QString(TerminalDrop::maxTextCharacters + 1, QLatin1Char('x')));
  EXPECT_FALSE(TerminalDrop::accepts(*over));
  EXPECT_TRUE(std::holds_alternative<Unsupported>(TerminalDrop::resolve(*over)));
  // Emoji are two UTF-16 units but one character each: this many still fits.
  QString emoji;
  for (qsizetype i = 0; i < TerminalDrop::maxTextCharacters; ++i) emoji += QStringLiteral("😀");
  EXPECT_TRUE(TerminalDrop::accepts(*text(emoji)));
  EXPECT_FALSE(TerminalDrop::accepts(*text(QString())));
}

TEST(TerminalDropTest, CardDragsAreRefusedOnlyWithKindAndUuid) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  for (const QString& drag : {"link:" + id, "move:" + id}) {
    EXPECT_FALSE(TerminalDrop::accepts(*text(drag)));
    EXPECT_EQ(TerminalDrop::resolve(*text(drag)), TerminalDrop::Outcome(CardDrag{}));
  }
  for (const QString& plain : {"link:" + id.left(10), "copy:" + id, QStringLiteral("link:"), ":" + id}) {
    EXPECT_TRUE(TerminalDrop::accepts(*text(plain))) << plain.toStdString();
    EXPECT_EQ(TerminalDrop::resolve(*text(plain)), TerminalDrop::Outcome(Text{plain}));
  }
}

TEST(TerminalDropTest, ImagesAreStoredAsPngShots) {
  for (const char* format : {"PNG", "TIFF"}) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QString("image/") + QString(format).toLower(), encoded(format));
    ASSERT_FALSE(data->data(QString("image/") + QString(format).toLower()).isEmpty()) << format;
    data->setText(QStringLiteral("ignored"));
    EXPECT_TRUE(TerminalDrop::accepts(*data));
    const auto outcome = TerminalDrop::resolve(*data);
    ASSERT_TRUE(std::holds_alternative<Text>(outcome)) << format;
    QString typed = std::get<Text>(outcome).value;
    ASSERT_TRUE(typed.endsWith(QLatin1Char(' ')));
    typed.chop(1);
    const QFileInfo shot(typed);
    EXPECT_EQ(shot.absolutePath(), testenv::home() + QStringLiteral("/.ambrel/shots"));
    EXPECT_TRUE(shot.fileName().startsWith(QStringLiteral("drop-")));
    EXPECT_TRUE(shot.fileName().endsWith(QStringLiteral(".png")));
    QImage stored;
    ASSERT_TRUE(stored.load(typed, "PNG")) << format;
    EXPECT_EQ(stored.size(), QSize(4, 3));
  }
}

TEST(TerminalDropTest, UnstorableImageIsUnsupportedEvenWithText) {
  // A file where the shots folder should be makes the store fail.
  QDir().mkpath(testenv::home() + QStringLiteral("/.ambrel"));
  QFile blocker(CaptureService::shotsFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/png"), encoded("PNG"));
  data->setText(QStringLiteral("fallback"));
  EXPECT_TRUE(std::holds_alternative<Unsupported>(TerminalDrop::resolve(*data)));
}

}  // namespace
