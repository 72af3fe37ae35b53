// Real Tesseract on rendered text: lines in order, a blank image, accents, and missing language
// data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "kit/debug_log.h"
#include "screen/capture_service.h"
#include "screen/text_recognizer_engine.h"
#include "support/test_env.h"

namespace {

QImage rendered(const QStringList& lines) {
  QImage image(900, 60 + 70 * lines.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // A face Tesseract reads "1" in reliably (fonts-urw-base35).
  QFont font(QStringLiteral("Nimbus Sans"));
  font.setBold(true);
  font.setPixelSize(32);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int i = 0; i < lines.size(); ++i) painter.drawText(40, 80 + 70 * i, lines[i]);
  return image;
}

// Recognition is CPU work that a busy machine makes slow; the deadline only bounds a failure.
constexpr std::chrono::seconds kRecognitionWait{120};

QString recognized(const QImage& image) {
  // Shared with the answer: one that comes after the deadline lands here, not in a later call.
  const auto text = std::make_shared<std::optional<QString>>();
  CaptureService::ocr(image, [text](QString result) { *text = result; });
  EXPECT_FALSE(*text);  // answered later, on the main thread
  EXPECT_TRUE(testenv::waitUntil([&] { return text->has_value(); }, kRecognitionWait));
  return text->value_or(QStringLiteral("<none>"));
}

TEST(TextRecognition, ReadsLinesInOrderAndKeepsAccents) {
  EXPECT_EQ(recognized(rendered({QStringLiteral("line1"), QStringLiteral("line2")})), QStringLiteral("line1\nline2"));
  EXPECT_EQ(recognized(rendered({QStringLiteral("ação pública")})), QStringLiteral("ação pública"));
  QImage blank(400, 200, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(recognized(blank), QString());
}

TEST(TextRecognition, MissingLanguageDataGivesEmptyTextAndOneEvent) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  qputenv("TESSDATA_PREFIX", QFile::encodeName(empty.path() + u'/'));
  TextRecognitionEngine engine;
  EXPECT_EQ(engine.recognize(rendered({QStringLiteral("line1")})), QString());
  qunsetenv("TESSDATA_PREFIX");
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_EQ(log.count(QStringLiteral("ocr_unavailable")), 1) << log.toStdString();
}

}  // namespace
