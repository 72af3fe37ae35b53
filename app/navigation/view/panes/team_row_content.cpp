#include "navigation/view/panes/team_row_content.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "teams/group_colour.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "kit/navigator_hint_center.h"
#include "navigation/view/navigator_disclosure.h"
#include "kit/widgets/keyboard/field_selection.h"

// The team's colour as a 9-point circle in a 15 × 20 frame; the faded default without a colour.
class TeamSwatch : public QWidget {
 public:
  explicit TeamSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(15, 20);
    setCursor(Qt::PointingHandCursor);
    setToolTip(localized(QStringLiteral("Teams Color")));
    setObjectName(QStringLiteral("teamSwatch"));
  }
  std::function<void()> onClick;
  void setColour(const std::optional<QString>& hex) {
    colour_ = GroupColour::of(hex);
    update();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    event->accept();
    NavigatorHintCenter::shared().hideNow();
    if (onClick) onClick();
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(3, 5.5, 9, 9);
    p.setBrush(colour_ ? *colour_ : Theme::withOpacity(Theme::Colors::textSecondary(), 0.35));
    p.setPen(QPen(Theme::Colors::hairline(), 0.5));
    p.drawEllipse(dot.adjusted(0.25, 0.25, -0.25, -0.25));
  }

 private:
  std::optional<QColor> colour_;
};

// The team's folder marker: a branch for a team across repositories, else a folder; 9 points.
class TeamMarker : public QWidget {
 public:
  explicit TeamMarker(QWidget* parent) : QWidget(parent) {
    setFixedSize(11, 20);
    setObjectName(QStringLiteral("teamMarker"));
  }
  void setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    setProperty("symbol", symbol);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, symbol_, QRectF(1, 5.5, 9, 9), Theme::Colors::textTertiary());
  }

 private:
  QString symbol_;
};

TeamRowContent::TeamRowContent(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  chevron_ = new NavigatorDisclosure(false, true, {}, this);
  chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
  swatch_ = new TeamSwatch(this);
  swatch_->onClick = [this] { if (onSwatch) onSwatch(); };
  name_ = PlainLabel::create(this, DisplayFonts::system(12, QFont::DemiBold));
  name_->setObjectName(QStringLiteral("rowTitle"));
  marker_ = new TeamMarker(this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("teamRenameField"));
  field_->setFont(DisplayFonts::system(11));
  field_->installEventFilter(this);
  field_->hide();
  connect(field_, &QLineEdit::returnPressed, this, [this] { if (onSubmit) onSubmit(field_->text()); });
  row->addWidget(chevron_);
  row->addWidget(swatch_);
  row->addWidget(name_, 1);
  row->addWidget(field_, 1);
  row->addWidget(marker_);
}

QWidget* TeamRowContent::swatch() const { return swatch_; }

void TeamRowContent::apply(const TeamRowLook& look, const QString& draft) {
  chevron_->setState(look.expanded, look.row.childCount == 0);
  swatch_->setColour(look.colorHex);
  name_->setText(look.row.title);
  marker_->setSymbol(look.crossProject ? QStringLiteral("arrow.triangle.branch") : QStringLiteral("folder"));
  marker_->setVisible(look.hasWorkspaces && !look.isRenaming);
  name_->setVisible(!look.isRenaming);
  const bool starting = look.isRenaming && !field_->isVisible();
  field_->setVisible(look.isRenaming);
  if (starting) {
    field_->setText(draft);
    FieldSelection::selectWhole(*field_);
    field_->setFocus(Qt::OtherFocusReason);
  }
}

bool TeamRowContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (onCancel) onCancel();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
