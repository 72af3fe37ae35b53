#include "screen/view/crop_options_view.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/widgets/glass_surface.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "screen/frame_select_model.h"

namespace {

// One numbered option: badge, label and, for the row being held, the progress fill.
class CropOptionRow : public QWidget {
 public:
  CropOptionRow(int n, QString label, bool isCancel, FrameSelectModel* model, std::function<void(int)> onOption,
                QWidget* parent)
      : QWidget(parent), n_(n), label_(std::move(label)), isCancel_(isCancel), model_(model),
        onOption_(std::move(onOption)) {
    setObjectName(QStringLiteral("CropOptionRow%1").arg(n));
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
    connect(model, &FrameSelectModel::changed, this, qOverload<>(&QWidget::update));
  }
  bool isCancel() const { return isCancel_; }
  double progress() const {
    return model_ && model_->holdingOption() == n_ ? std::clamp(model_->holdProgress(), 0.0, 1.0) : 0;
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (onOption_) onOption_(n_);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor tint = isCancel_ ? Theme::Colors::cancel() : Theme::Colors::accent();
    const double fill = progress();
    QPainterPath shape;
    shape.addRoundedRect(r, 8, 8);
    p.fillPath(shape, Theme::Colors::rowFill());
    if (fill > 0) {
      p.save();
      p.setClipPath(shape);
      p.fillRect(QRectF(r.left(), r.top(), r.width() * fill, r.height()), Theme::withOpacity(tint, 0.42));
      p.restore();
    }
    p.setPen(QPen(fill > 0 ? tint : Theme::Colors::hairline(), fill > 0 ? 1.5 : 1));
    p.drawPath(shape);
    const QRectF badge(12, (height() - 26) / 2.0, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    p.setPen(Theme::Colors::onTint());
    p.setFont(DisplayFonts::serifBold(15));
    p.drawText(badge, Qt::AlignCenter, QString::number(n_));
    p.setPen(Theme::Colors::textPrimary());
    p.setFont(DisplayFonts::serifSemibold(14));
    p.drawText(QRectF(badge.right() + 8, 0, width() - badge.right() - 20, height()), Qt::AlignVCenter | Qt::AlignLeft,
               label_);
  }

 private:
  int n_;
  QString label_;
  bool isCancel_;
  QPointer<FrameSelectModel> model_;
  std::function<void(int)> onOption_;
};

class CropCloseButton : public QWidget {
 public:
  CropCloseButton(std::function<void()> onClose, QWidget* parent) : QWidget(parent), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("CropCloseButton"));
    setFixedSize(22, 22);
    setToolTip(localized(QStringLiteral("Close and cancel")));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (onClose_) onClose_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::Colors::rowFill());
    p.drawEllipse(QRectF(rect()));
    Symbols::paint(p, QStringLiteral("xmark"), QRectF(rect()).adjusted(6, 6, -6, -6), Theme::Colors::textSecondary());
  }

 private:
  std::function<void()> onClose_;
};

class CropHeaderDot : public QWidget {
 public:
  explicit CropHeaderDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::Colors::accent());
    p.drawEllipse(QRectF(rect()));
  }
};

class CropListeningMark : public QWidget {
 public:
  explicit CropListeningMark(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
    timer_.setInterval(140);
    connect(&timer_, &QTimer::timeout, this, [this] {
      bar_ = (bar_ + 1) % 7;
      update();
    });
  }

 protected:
  void showEvent(QShowEvent*) override { timer_.start(); }
  void hideEvent(QHideEvent*) override { timer_.stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paintWaveform(p, QRectF(rect()), QColor(52, 199, 89), bar_);
  }

 private:
  QTimer timer_;
  int bar_ = 0;
};

}  // namespace

CropOptionsView::CropOptionsView(FrameSelectModel* model, std::function<void(int)> onOption,
                                 std::function<void()> onClose, std::function<void(bool)> onTyping,
                                 std::function<void()> onEdited, QWidget* parent)
    : QWidget(parent), model_(model), onOption_(std::move(onOption)), onClose_(std::move(onClose)),
      onTyping_(std::move(onTyping)), onEdited_(std::move(onEdited)) {
  setObjectName(QStringLiteral("CropOptionsView"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedWidth(cardWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  column->setSizeConstraint(QLayout::SetNoConstraint);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new CropHeaderDot(this));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("CropOptionsTitle"));
  title_->setTextFormat(Qt::PlainText);
  QFont titleFont = DisplayFonts::system(12, QFont::Bold);
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  title_->setFont(titleFont);
  QPalette titlePalette = title_->palette();
  titlePalette.setColor(QPalette::WindowText, Theme::Colors::accent());
  title_->setPalette(titlePalette);
  header->addWidget(title_);
  listeningMark_ = new CropListeningMark(this);
  header->addWidget(listeningMark_);
  header->addStretch(1);
  header->addWidget(new CropCloseButton([this] { if (onClose_) onClose_(); }, this));
  column->addLayout(header);

  captionBlock_ = new QWidget(this);
  auto* blockLayout = new QVBoxLayout(captionBlock_);
  blockLayout->setContentsMargins(12, 12, 12, 12);
  caption_ = new QPlainTextEdit(captionBlock_);
  caption_->setObjectName(QStringLiteral("CropCaptionField"));
  caption_->setFrameShape(QFrame::NoFrame);
  caption_->setFont(DisplayFonts::serifSemibold(17));
  caption_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caption_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caption_->viewport()->setAutoFillBackground(false);
  caption_->setStyleSheet(QStringLiteral("background: transparent;"));
  caption_->document()->setDocumentMargin(0);
  caption_->installEventFilter(this);
  caption_->viewport()->installEventFilter(this);
  QPalette fieldPalette = caption_->palette();
  fieldPalette.setColor(QPalette::Text, Theme::Colors::textPrimary());
  caption_->setPalette(fieldPalette);
  blockLayout->addWidget(caption_);
  captionBlock_->installEventFilter(this);
  column->addWidget(captionBlock_);
  connect(caption_, &QPlainTextEdit::textChanged, this, [this] {
    if (model_ && caption_->toPlainText() != model_->caption()) model_->setCaption(caption_->toPlainText());
    resizeCaption();
  });

  rows_ = new QVBoxLayout;
  rows_->setSpacing(6);
  column->addLayout(rows_);
  footer_ = new QLabel(this);
  footer_->setTextFormat(Qt::PlainText);
  footer_->setFont(DisplayFonts::system(11));
  QPalette footerPalette = footer_->palette();
  footerPalette.setColor(QPalette::WindowText, Theme::Colors::textSecondary());
  footer_->setPalette(footerPalette);
  column->addWidget(footer_);

  connect(model, &FrameSelectModel::changed, this, &CropOptionsView::rebuild);
  connect(model, &FrameSelectModel::captionChanged, this, [this] {
    syncCaption();
    if (onEdited_) onEdited_();
  });
  rebuild();
  syncCaption();
}

QList<CropOptionsView::HudOption> CropOptionsView::hudOptions(bool talk, bool hasRect) {
  if (!talk && hasRect)
    return {{1, localized(QStringLiteral("Send Text"))}, {2, localized(QStringLiteral("Send Image"))},
            {3, localized(QStringLiteral("Restart"))}, {4, localized(QStringLiteral("Cancel"))}};
  return {{1, localized(QStringLiteral("Send"))}, {2, localized(QStringLiteral("Restart"))},
          {3, localized(QStringLiteral("Cancel"))}};
}

QList<CropOptionsView::HudOption> CropOptionsView::options() const {
  if (!model_) return {};
  if (model_->phase() == FrameSelectPhase::confirmed)
    return {{1, localized(QStringLiteral("Cockpit"))}, {2, localized(QStringLiteral("Claude Chat"))}};
  return hudOptions(model_->talk(), model_->rect().has_value());
}

int CropOptionsView::cancelRow() const {
  if (!model_ || model_->phase() == FrameSelectPhase::confirmed) return 0;
  const QList<HudOption> list = options();
  return list.isEmpty() ? 0 : list.last().n;
}

void CropOptionsView::rebuild() {
  if (!model_) return;
  const bool confirmed = model_->phase() == FrameSelectPhase::confirmed;
  title_->setText(localized(confirmed ? QStringLiteral("Send where") : QStringLiteral("Transcribing")));
  listeningMark_->setVisible(!confirmed && model_->listening());
  captionBlock_->setVisible(!confirmed);
  caption_->setPlaceholderText(localized(model_->listening() ? QStringLiteral("Speak Or Type") : QStringLiteral("Type Here")));
  footer_->setText(localized(confirmed ? QStringLiteral("Two Hands Adjust Frame") : QStringLiteral("Fingers Choose Adjust")));
  const QList<HudOption> list = options();
  QString key;
  for (const HudOption& option : list) key += QString::number(option.n) + option.label + u'|';
  if (key == shownRowsKey_) return;
  shownRowsKey_ = key;
  qDeleteAll(rowWidgets_);
  rowWidgets_.clear();
  const int cancel = cancelRow();
  for (const HudOption& option : list) {
    auto* row = new CropOptionRow(option.n, option.label, option.n == cancel, model_, onOption_, this);
    rows_->addWidget(row);
    rowWidgets_.append(row);
  }
}

void CropOptionsView::syncCaption() {
  if (!model_ || caption_->toPlainText() == model_->caption()) return;
  const QSignalBlocker block(caption_);
  caption_->setPlainText(model_->caption());
  caption_->moveCursor(QTextCursor::End);
  resizeCaption();
}

void CropOptionsView::resizeCaption() {
  // The field grows downward with its text, from one line up to eighteen.
  const QFontMetricsF metrics(caption_->font());
  const qreal lineHeight = metrics.lineSpacing();
  caption_->document()->setTextWidth(caption_->viewport()->width() > 0 ? caption_->viewport()->width()
                                                                       : cardWidth - 32 - 24);
  const qreal documentHeight = caption_->document()->documentLayout()->documentSize().height();
  const int lines = std::clamp(static_cast<int>(std::ceil(documentHeight / lineHeight)), 1, maxCaptionLines);
  caption_->setFixedHeight(static_cast<int>(std::ceil(lines * lineHeight)) + 4);
}

QSize CropOptionsView::fittingSize() const {
  return {cardWidth, layout()->totalHeightForWidth(cardWidth) > 0 ? layout()->totalHeightForWidth(cardWidth)
                                                                   : layout()->totalSizeHint().height()};
}

void CropOptionsView::endEditing() {
  if (caption_->hasFocus()) caption_->clearFocus();
}

void CropOptionsView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  const GlassSurface surface{14, std::nullopt, false, 1};
  surface.paintBackground(p, card);
  surface.paintBorder(p, card);
  if (captionBlock_->isVisible()) {
    const QRectF block = QRectF(captionBlock_->geometry()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::Colors::rowFill());
    p.drawRoundedRect(block, 8, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(typingField_ ? Theme::Colors::accent() : Theme::Colors::hairline(), typingField_ ? 1.5 : 1));
    p.drawRoundedRect(block, 8, 8);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Theme::withOpacity(Theme::Colors::accent(), 0.7), 1.5));
  p.drawRoundedRect(card, 14, 14);
}

void CropOptionsView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (onBackgroundPressed) onBackgroundPressed();
}

bool CropOptionsView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched == caption_->viewport() && onCaptionPressed) onCaptionPressed();
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (watched == caption_) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != typingField_) {
          typingField_ = focused;
          update();
          if (onTyping_) onTyping_(focused);
        }
      }
      break;
    case QEvent::KeyPress:
      if (watched == caption_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
          if (onOption_) onOption_(1);
          return true;
        }
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
