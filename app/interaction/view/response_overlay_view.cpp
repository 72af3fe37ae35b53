#include "interaction/view/response_overlay_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include "interaction/view/response_option_row.h"
#include "interaction/view/response_overlay_model.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/glass_surface.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbols.h"
#include "markdown/view/markdown_text.h"
#include "markdown/view/markdown_text_view.h"

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kAnswerPad = 12;
constexpr qreal kPanelRadius = 14;

// The header's dot and title.
class ResponseTitle : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override {
    QFont font = titleFont();
    return {qRound(14 + QFontMetricsF(font).horizontalAdvance(title()) + 12), 18};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors::accent());
    painter.drawEllipse(QRectF(0, (height() - 8) / 2.0, 8, 8));
    painter.setFont(titleFont());
    painter.setPen(Theme::Colors::accent());
    painter.drawText(QRectF(16, 0, width() - 16, height()), Qt::AlignLeft | Qt::AlignVCenter, title());
  }

 private:
  static QString title() { return localized(QStringLiteral("Response")); }
  static QFont titleFont() {
    QFont font = DisplayFonts::system(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
  }
};

// The block behind the answer: the row fill with a hairline edge.
class ResponseBlock : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Theme::Colors::rowFill());
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.drawRoundedRect(r, 8, 8);
  }
};

}  // namespace

ResponseOverlayView::ResponseOverlayView(ResponseOverlayModel& model, int width, QWidget* parent)
    : QWidget(parent), model_(model), width_(width) {
  setFixedWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new ResponseTitle(this));
  header->addStretch(1);
  auto button = [this, header](const char* symbol, const char* help, std::function<void()> ResponseOverlayView::* action) {
    auto* b = new IconButton(QString::fromLatin1(symbol), localized(QString::fromLatin1(help)), this);
    b->setObjectName(QString::fromLatin1(symbol));
    b->onClick = [this, action] {
      if (this->*action) (this->*action)();
    };
    header->addWidget(b);
  };
  button("doc.on.doc", "Copy response", &ResponseOverlayView::onCopy);
  button("speaker.slash.fill", "Stop audio", &ResponseOverlayView::onMute);
  button("xmark", "Close panel", &ResponseOverlayView::onClose);
  column->addLayout(header);

  auto* block = new ResponseBlock(this);
  auto* blockLayout = new QVBoxLayout(block);
  blockLayout->setContentsMargins(kAnswerPad, kAnswerPad, kAnswerPad, kAnswerPad);
  // The text view scrolls the answer itself: laid out at the one width it is shown at, only the
  // shown part is laid out before the panel shows.
  markdown_ = new MarkdownText(QString(), MarkdownText::Style::prose, block);
  markdown_->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  markdown_->setFixedTextWidth(textWidth());
  blockLayout->addWidget(markdown_);
  column->addWidget(block);

  auto* options = new QHBoxLayout;
  options->setSpacing(8);
  // The reply arrow when the symbol set has it, else the back arrow of the radial menu.
  const QString replyArrow = Symbols::known(QStringLiteral("arrowshape.turn.up.left.fill"))
                                 ? QStringLiteral("arrowshape.turn.up.left.fill")
                                 : QStringLiteral("arrow.uturn.left");
  followUp_ = new ResponseOptionRow(1, QStringLiteral("Follow up"), replyArrow, Theme::Colors::accent, this);
  close_ = new ResponseOptionRow(2, QStringLiteral("Fechar"), QStringLiteral("xmark"), Theme::Colors::cancel, this);
  followUp_->onClick = [this] {
    if (onFollowUp) onFollowUp();
  };
  close_->onClick = [this] {
    if (onClose) onClose();
  };
  options->addWidget(followUp_, 1);
  options->addWidget(close_, 1);
  column->addLayout(options);

  connect(&model_, &ResponseOverlayModel::textChanged, this, &ResponseOverlayView::textChanged);
  connect(&model_, &ResponseOverlayModel::holdChanged, this, &ResponseOverlayView::holdChanged);
  textChanged();
  holdChanged();
}

int ResponseOverlayView::textWidth() const {
  return width_ - 2 * kPadX - 2 * kAnswerPad - markdown_->view()->verticalScrollBar()->sizeHint().width();
}

int ResponseOverlayView::textHeight() const { return markdown_->heightForWidth(textWidth()); }

QAbstractScrollArea* ResponseOverlayView::scroller() const { return markdown_->view(); }

ResponseOptionRow* ResponseOverlayView::row(int number) const {
  return number == 1 ? followUp_ : number == 2 ? close_ : nullptr;
}

void ResponseOverlayView::clickHeaderButton(const QString& symbol) {
  if (auto* b = findChild<IconButton*>(symbol)) b->onClick();
}

void ResponseOverlayView::textChanged() {
  markdown_->setText(model_.text());
  // Laid out only as far as the panel's height rule needs.
  const int shown = markdown_->heightWithin(maxTextHeight);
  textScrolls_ = shown > maxTextHeight;
  const int height = std::min(shown, maxTextHeight);
  MarkdownTextView* text = markdown_->view();
  text->setVerticalScrollBarPolicy(textScrolls_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  text->setFixedHeight(height);
  markdown_->setFixedHeight(height);
  text->verticalScrollBar()->setValue(0);
  layout()->activate();
  adjustSize();
}

void ResponseOverlayView::holdChanged() {
  followUp_->setProgress(model_.progressOf(1));
  close_->setProgress(model_.progressOf(2));
}

void ResponseOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  GlassSurface surface;
  surface.radius = kPanelRadius;
  surface.paintBackground(painter, r);
  surface.paintBorder(painter, r);
  const qreal line = 1.5;
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::accent(), 0.7), line));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), kPanelRadius, kPanelRadius);
}
