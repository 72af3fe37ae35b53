#include "notes/view/scratchpad_capture_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"
#include "kit/display_fonts.h"
#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/text/text_lines.h"
#include "kit/theme.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

constexpr qsizetype kSuggestedTitleLength = 60;

// A field under its label, 4 pt apart.
QVBoxLayout* fieldBlock(const QString& labelKey, QWidget* field) {
  auto* block = new QVBoxLayout();
  block->setSpacing(4);
  QLabel* label = PlainLabel::create(field->parentWidget(), DisplayFonts::system(11));
  label->setText(localized(labelKey));
  PlainLabel::setTextColor(label, Theme::Colors::textSecondary());
  block->addWidget(label);
  block->addWidget(field);
  return block;
}

void fillWithRowColour(QWidget* widget) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Base, Theme::Colors::rowFill());
  p.setColor(QPalette::Text, Theme::Colors::textPrimary());
  widget->setPalette(p);
}

}  // namespace

ScratchpadCaptureSheet::ScratchpadCaptureSheet(const QString& captured, const QString& cardName, QWidget* parent)
    : QDialog(parent), captured_(captured) {
  setWindowTitle(localizedFormat(QStringLiteral("Scratchpad Capture Title"), {cardName}));
  QVBoxLayout* column = SheetLayout::column(this, 520);

  QLabel* header = PlainLabel::create(this, DisplayFonts::system(13, QFont::DemiBold));
  header->setText(localizedFormat(QStringLiteral("Scratchpad Capture Title"), {cardName}));
  PlainLabel::setTextColor(header, Theme::Colors::textPrimary());
  column->addWidget(header);

  title_ = new QLineEdit(this);
  title_->setFont(DisplayFonts::system(12));
  title_->setPlaceholderText(localized(QStringLiteral("Scratchpad Capture Section Placeholder")));
  title_->setText(suggestedTitle(captured_));
  column->addLayout(fieldBlock(QStringLiteral("Scratchpad Capture Section"), title_));

  comment_ = new QPlainTextEdit(this);
  comment_->setFont(DisplayFonts::system(12));
  comment_->setFixedHeight(56);
  comment_->setTabChangesFocus(true);
  fillWithRowColour(comment_);
  column->addLayout(fieldBlock(QStringLiteral("Scratchpad Capture Comment"), comment_));

  auto* snippet = new QPlainTextEdit(this);
  snippet->setObjectName(QStringLiteral("scratchpadCaptureSnippet"));
  snippet->setReadOnly(true);
  snippet->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  snippet->setFont(DisplayFonts::monospaced(11));
  snippet->setPlainText(captured_);
  snippet->setMaximumHeight(160);
  snippet->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fillWithRowColour(snippet);
  column->addLayout(fieldBlock(QStringLiteral("Scratchpad Capture Snippet"), snippet));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = SuperficieDeClique::plainText(localized(QStringLiteral("Session Drop Cancel")), Theme::Colors::textTertiary,
                                              font(), this, QStringLiteral("Session Drop Cancel"));
  buttons->addWidget(cancel);
  add_ = new QPushButton(localized(QStringLiteral("Scratchpad Capture Add")), this);
  add_->setObjectName(QStringLiteral("Scratchpad Capture Add"));
  add_->setAutoDefault(false);
  buttons->addWidget(add_);
  column->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &ScratchpadCaptureSheet::reject);
  connect(add_, &QPushButton::clicked, this, &ScratchpadCaptureSheet::confirmar);
  connect(title_, &QLineEdit::returnPressed, this, &ScratchpadCaptureSheet::confirmar);
  connect(title_, &QLineEdit::textChanged, this, [this] { add_->setEnabled(!trimmedTitle().isEmpty()); });
  add_->setEnabled(!trimmedTitle().isEmpty());
  QTimer::singleShot(0, title_, [this] { title_->setFocus(Qt::OtherFocusReason); });
}

QString ScratchpadCaptureSheet::suggestedTitle(const QString& captured) {
  for (const QString& line : captured.split(u'\n')) {
    const QString trimmed = TextLines::trimSpacesAndTabs(line);
    if (trimmed.isEmpty()) continue;
    const std::vector<qsizetype> bounds = Graphemes::boundaries(trimmed);
    if (static_cast<qsizetype>(bounds.size()) - 1 <= kSuggestedTitleLength) return trimmed;
    return trimmed.left(bounds[kSuggestedTitleLength]) + QChar(0x2026);
  }
  return {};
}

QString ScratchpadCaptureSheet::trimmedTitle() const { return TextLines::trimSpacesAndTabs(title_->text()); }

void ScratchpadCaptureSheet::confirmar() {
  const QString title = trimmedTitle();
  if (title.isEmpty()) return;
  if (onConfirm) onConfirm(title, comment_->toPlainText());
}

void ScratchpadCaptureSheet::reject() {
  QDialog::reject();
  if (onCancel) onCancel();
}
