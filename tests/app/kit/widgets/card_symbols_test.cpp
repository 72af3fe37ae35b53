// Every symbol the session card names is in the table and draws something.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kit/widgets/symbols.h"

TEST(CardSymbols, EachCardSymbolIsKnownAndDraws) {
  for (const char* name :
       {"pencil", "star", "star.fill", "arrow.up.left.and.arrow.down.right", "arrow.down.right.and.arrow.up.left",
        "person.2.fill", "questionmark.key.filled", "antenna.radiowaves.left.and.right", "hourglass", "gear",
        "arrow.clockwise", "timer", "arrow.down", "rectangle.portrait.on.rectangle.portrait", "xmark", "ellipsis",
        "terminal", "sparkle", "square.stack.3d.up", "key.fill", "exclamationmark.triangle.fill", "hand.raised.slash",
        "moon.zzz", "chevron.up", "chevron.down", "square.grid.2x2"}) {
    const QString symbol = QString::fromLatin1(name);
    EXPECT_TRUE(Symbols::known(symbol)) << name;
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      Symbols::paint(painter, symbol, QRectF(2, 2, 20, 20), Qt::black);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(inked, 10) << name;
  }
}
