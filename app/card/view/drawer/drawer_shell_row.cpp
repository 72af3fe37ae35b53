#include "card/view/drawer/drawer_shell_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include "card/view/drawer/drawer_button_look.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "kit/widgets/keyboard/field_selection.h"

namespace {

// The close cross's symbol size.
constexpr qreal kShellCloseSymbol = 9;

}  // namespace

DrawerShellRow::DrawerShellRow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("drawerShellRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 5, 4, 5);
  row->setSpacing(4);
  // Its colour comes with the row's state (applyLook).
  icon_ = new SymbolView(QStringLiteral("terminal"), 10, {}, this);
  row->addWidget(icon_);
  name_ = new ElidedLabel(this);
  name_->setFont(DisplayFonts::system(11));
  row->addWidget(name_, 1);
  field_ = new QLineEdit(this);
  field_->setFont(DisplayFonts::system(11));
  field_->installEventFilter(this);
  field_->hide();
  row->addWidget(field_, 1);
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    const QString draft = field_->text();
    cancelRename();
    if (onCommitRename) onCommitRename(draft);
  });
  warning_ = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 9, QColor(Theme::Colors::alarm()), this);
  warning_->setFixedSize(10, 10);
  row->addWidget(warning_);
  auto* slot = new QWidget(this);
  slot->setFixedSize(24, 20);
  close_ = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Terminal Drawer Close")),
                          drawerButtonLook(kShellCloseSymbol, QColor(), QColor()), slot);
  close_->move(4, 2);
  close_->onClick = [this] {
    if (onClose) onClose();
  };
  row->addWidget(slot);
}

void DrawerShellRow::setState(const State& state, const DrawerColors& colors) {
  state_ = state;
  colors_ = colors;
  applyLook();
}

void DrawerShellRow::applyLook() {
  name_->setText(state_.name);
  QFont font = name_->font();
  font.setWeight(state_.active ? QFont::DemiBold : QFont::Normal);
  name_->setFont(font);
  PlainLabel::setTextColor(name_, state_.active ? colors_.primary : colors_.secondary);
  icon_->setColor(state_.active ? colors_.primary : colors_.tertiary);
  QColor highlight = colors_.line;
  highlight.setAlphaF(float(highlight.alphaF() * 0.6));
  close_->setLook(drawerButtonLook(kShellCloseSymbol, colors_.secondary, highlight));
  warning_->setVisible(state_.exited);
  close_->setVisible(state_.active || hovered_);
  update();
}

void DrawerShellRow::beginRename() {
  field_->setText(state_.name);
  name_->hide();
  field_->show();
  FieldSelection::selectWhole(*field_);
  field_->setFocus(Qt::OtherFocusReason);
}

bool DrawerShellRow::renaming() const { return !field_->isHidden(); }

void DrawerShellRow::cancelRename() {
  field_->hide();
  name_->show();
}

void DrawerShellRow::paintEvent(QPaintEvent*) {
  const QColor fill = state_.active ? colors_.activeRow : hovered_ ? colors_.hoveredRow : QColor(Qt::transparent);
  if (fill.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void DrawerShellRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  applyLook();
}

void DrawerShellRow::leaveEvent(QEvent*) {
  hovered_ = false;
  applyLook();
}

void DrawerShellRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  if (onSelect) onSelect();
}

void DrawerShellRow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(localized(QStringLiteral("Session Rename")), this, [this] {
    if (onBeginRename) onBeginRename();
  });
  menu.addAction(localized(QStringLiteral("Terminal Drawer Close")), this, [this] {
    if (onClose) onClose();
  });
  menu.exec(event->globalPos());
}

bool DrawerShellRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancelRename();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
