// The strict parse of a dragged card's text, which any program can drop.
#include <gtest/gtest.h>

#include "card/card_drag_payload.h"

TEST(CardDragPayloadTest, MakesUpperCaseAndParsesOnlyKindColonAndA36CharacterId) {
  const QUuid id = QUuid::createUuid();
  const QString upper = id.toString(QUuid::WithoutBraces).toUpper();
  EXPECT_EQ(CardDragPayload::make(CardDragPayload::kMove, id), QStringLiteral("move:") + upper);
  EXPECT_EQ(CardDragPayload::parse(QStringLiteral("link:") + upper.toLower()),
            (CardDragPayload::Parsed{QStringLiteral("link"), id}));
  for (const QString& bad : {QStringLiteral(":") + upper, QStringLiteral("move:"), QStringLiteral("move"),
                             QStringLiteral("move:{") + upper + QStringLiteral("}"), QStringLiteral("move:") + upper + QStringLiteral(":x"),
                             QStringLiteral("move:") + upper.left(35), QStringLiteral("move: ") + upper.left(35), QString()})
    EXPECT_FALSE(CardDragPayload::parse(bad)) << bad.toStdString();
  EXPECT_TRUE(CardDragPayload::isCardDrag(QStringLiteral("move:") + upper));
  EXPECT_FALSE(CardDragPayload::isCardDrag(QStringLiteral("copy:") + upper)) << "parses, but no card kind";
}
