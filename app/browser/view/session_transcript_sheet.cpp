#include "browser/view/session_transcript_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "browser/session_card_texts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "markdown/view/markdown_text.h"
#include "markdown/view/markdown_text_view.h"
#include "usage/usage_format.h"
#include "kit/text/outside_text.h"

namespace {

QString roleLabel(TranscriptMessage::Role role) {
  return localized(role == TranscriptMessage::Role::User ? QStringLiteral("Session Transcript You")
                                                         : QStringLiteral("Session Transcript Agent"));
}

QLabel* lineLabel(const QString& text, qreal size, const QColor& color, QWidget* parent, QFont::Weight weight = QFont::Normal) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(DisplayFonts::system(size, weight));
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
  return label;
}

}  // namespace

SessionTranscriptSheet::SessionTranscriptSheet(SessionCard card, QList<TranscriptMessage> messages, Clock now,
                                               QWidget* parent)
    : QDialog(parent), card_(std::move(card)), messages_(std::move(messages)) {
  setObjectName(QStringLiteral("sessions.transcriptSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowTitle(OutsideText::oneLine(card_.displayName(), 200));
  setFixedWidth(kWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(4);
  header->addWidget(lineLabel(OutsideText::oneLine(card_.displayName(), 200), 13, Theme::Colors::textPrimary(), this,
                              QFont::DemiBold));
  if (const QString project = card_.projectLabel(); !project.isEmpty())
    header->addWidget(lineLabel(QStringLiteral("\u00B7 ") + OutsideText::oneLine(project, 200), 11,
                                Theme::Colors::textTertiary(), this));
  header->addStretch(1);
  layout->addLayout(header);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(360);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bubbles' text wraps at the width left beside the bar, whether or not the bar shows.
  const int textWidth = kWidth - 2 * kMargin - 2 * kBubbleInset - scroll->verticalScrollBar()->sizeHint().width();
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const QDateTime at = now ? now() : QDateTime::currentDateTime();
  for (const TranscriptMessage& m : messages_) column->addWidget(message(m, at, textWidth, body));
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll);
  auto* footer = new QHBoxLayout;
  footer->addWidget(lineLabel(localized(QStringLiteral("Session Transcript Tail Note")), 10, Theme::Colors::textTertiary(), this));
  footer->addStretch(1);
  copy_ = new QPushButton(localized(QStringLiteral("Session Transcript Copy")), this);
  copy_->setAutoDefault(false);
  connect(copy_, &QPushButton::clicked, this, &SessionTranscriptSheet::copy);
  footer->addWidget(copy_);
  close_ = new QPushButton(localized(QStringLiteral("Session Transcript Close")), this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  footer->addWidget(close_);
  layout->addLayout(footer);
}

QWidget* SessionTranscriptSheet::message(const TranscriptMessage& m, const QDateTime& now, int textWidth,
                                         QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("sessions.transcriptMessage"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#sessions\\.transcriptMessage { background: %1; border-radius: 8px; }")
                         .arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(kBubbleInset, kBubbleInset, kBubbleInset, kBubbleInset);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(lineLabel(roleLabel(m.role), 10, Theme::Colors::textSecondary(), box, QFont::Medium));
  const QString time = UsageFormat::liveClock(m.at, now);
  times_.append(time);
  row->addWidget(lineLabel(time, 10, Theme::Colors::textTertiary(), box));
  row->addStretch(1);
  column->addLayout(row);
  column->addWidget(messageText(m.text, textWidth, box));
  return box;
}

// The rendered text sized to its whole height at the bubble's width: a text view placed in a
// layout as it is gets no height there, and the bubble would show only its role and time.
MarkdownText* SessionTranscriptSheet::messageText(const QString& text, int width, QWidget* parent) {
  auto* rendered = new MarkdownText(text, MarkdownText::Style::compact, parent);
  rendered->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rendered->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rendered->setFixedTextWidth(width);
  // A new scheme builds the document again in other colours only, at the same height.
  rendered->setFixedSize(width, rendered->heightForWidth(width));
  return rendered;
}

QString SessionTranscriptSheet::copiedText(const QList<TranscriptMessage>& messages) {
  QStringList entries;
  for (const TranscriptMessage& m : messages) entries.append(roleLabel(m.role) + QStringLiteral(": ") + m.text);
  return entries.join(QStringLiteral("\n\n"));
}

void SessionTranscriptSheet::copy() {
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(copiedText(messages_));
  Toaster::shared().show(localized(QStringLiteral("Session Transcript Copied")), Toaster::Style::success);
}
