// Draws the app's mascot, a small amber ember, as sprite sheets with their metadata files.
// Every pixel is drawn here; the sheets in app/resources/sprites are this program's output.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kFrame = 192;
constexpr int kColumns = 4;
constexpr int kRows = 3;
constexpr int kFrames = 12;
constexpr double kFps = 8;

// One frame of the idle loop: the ember bobs, squashes a little at the bottom of its bob, blinks
// once per loop, and a spark circles it.
void drawIdleFrame(QPainter& p, int frame) {
  const double phase = 2 * M_PI * frame / kFrames;
  const double bob = std::sin(phase) * 7;
  const double squash = 1 + 0.05 * std::cos(phase);
  const QPointF centre(kFrame / 2.0, kFrame / 2.0 + 10 - bob);
  const double rx = 52 / squash * 1.0 + 4;
  const double ry = 56 * squash;

  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);

  // Shadow on the ground, smaller when the ember is higher.
  const double shadow = 40 - bob * 1.2;
  p.setBrush(QColor(60, 30, 10, 60));
  p.drawEllipse(QPointF(kFrame / 2.0, kFrame - 22), shadow, 7);

  // The flame tip above the body, swaying with the bob.
  QPainterPath tip;
  const double sway = std::sin(phase * 2) * 6;
  tip.moveTo(centre.x() - 26, centre.y() - ry * 0.55);
  tip.cubicTo(centre.x() - 14, centre.y() - ry - 22, centre.x() + sway, centre.y() - ry - 40,
              centre.x() + 4 + sway, centre.y() - ry - 44);
  tip.cubicTo(centre.x() + 8, centre.y() - ry - 18, centre.x() + 30, centre.y() - ry - 6,
              centre.x() + 26, centre.y() - ry * 0.55);
  tip.closeSubpath();
  QLinearGradient tipFill(centre.x(), centre.y() - ry - 44, centre.x(), centre.y() - ry * 0.4);
  tipFill.setColorAt(0, QColor(255, 214, 120));
  tipFill.setColorAt(1, QColor(236, 132, 52));
  p.setBrush(tipFill);
  p.drawPath(tip);

  // The body: a warm amber drop with a highlight.
  QRadialGradient body(centre + QPointF(-16, -20), ry * 1.3);
  body.setColorAt(0, QColor(255, 200, 110));
  body.setColorAt(0.55, QColor(236, 140, 60));
  body.setColorAt(1, QColor(193, 95, 60));
  p.setBrush(body);
  p.drawEllipse(centre, rx, ry);
  p.setBrush(QColor(255, 244, 220, 150));
  p.drawEllipse(centre + QPointF(-22, -28), 11, 7);

  // Eyes: open, or a closed line on the blink frames.
  const bool blinking = frame == 7 || frame == 8;
  const double eyeY = centre.y() - 4;
  for (double dx : {-17.0, 17.0}) {
    if (blinking) {
      p.setPen(QPen(QColor(58, 36, 24), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(centre.x() + dx - 6, eyeY), QPointF(centre.x() + dx + 6, eyeY));
      p.setPen(Qt::NoPen);
    } else {
      p.setBrush(QColor(58, 36, 24));
      p.drawEllipse(QPointF(centre.x() + dx, eyeY), 6.5, 8);
      p.setBrush(QColor(255, 255, 255));
      p.drawEllipse(QPointF(centre.x() + dx + 2, eyeY - 3), 2.2, 2.2);
    }
  }
  // Cheeks and a small smile.
  p.setBrush(QColor(214, 92, 80, 110));
  p.drawEllipse(QPointF(centre.x() - 30, eyeY + 14), 8, 5);
  p.drawEllipse(QPointF(centre.x() + 30, eyeY + 14), 8, 5);
  p.setPen(QPen(QColor(58, 36, 24), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(centre.x() - 9, eyeY + 6, 18, 12), 200 * 16, 140 * 16);
  p.setPen(Qt::NoPen);

  // A spark circling the ember.
  const double orbit = phase - M_PI / 2;
  const QPointF spark(centre.x() + std::cos(orbit) * 74, centre.y() - 10 + std::sin(orbit) * 26);
  p.setBrush(QColor(255, 226, 150, 230));
  QPainterPath star;
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4;
    const double r = (k % 2 == 0) ? 9 : 3;
    const QPointF point(spark.x() + std::cos(a) * r, spark.y() + std::sin(a) * r);
    if (k == 0) star.moveTo(point);
    else star.lineTo(point);
  }
  star.closeSubpath();
  p.drawPath(star);
}

bool writeSheet(const QString& folder, const QString& base) {
  QImage sheet(kColumns * kFrame, kRows * kFrame, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  for (int i = 0; i < kFrames; ++i) {
    painter.save();
    painter.translate((i % kColumns) * kFrame, (i / kColumns) * kFrame);
    painter.setClipRect(0, 0, kFrame, kFrame);
    drawIdleFrame(painter, i);
    painter.restore();
  }
  painter.end();
  if (!sheet.save(QDir(folder).filePath(base + ".png"), "PNG", 9)) return false;

  const QJsonObject metadata{{"frameWidth", kFrame}, {"frameHeight", kFrame}, {"frames", kFrames},
                             {"columns", kColumns},  {"rows", kRows},         {"fps", kFps},
                             {"loop", true}};
  QFile json(QDir(folder).filePath(base + ".json"));
  if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  json.write(QJsonDocument(metadata).toJson(QJsonDocument::Indented));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("app/resources/sprites");
  QDir().mkpath(folder);
  if (!writeSheet(folder, QStringLiteral("idle_spritesheet"))) {
    std::fprintf(stderr, "could not write the sheets into %s\n", qPrintable(folder));
    return 1;
  }
  std::printf("wrote %s/idle_spritesheet.png and .json\n", qPrintable(folder));
  return 0;
}
