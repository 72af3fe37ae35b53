#include "scm/view/source_control_file_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/menus/open_file_in_icon_menu.h"
#include "kit/widgets/menus/open_file_in_menu.h"
#include "scm/diff/external_open.h"
#include "scm/view/file_tree_actions.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_button_look.h"
#include "scm/view/source_control_event_log.h"
#include "scm/view/source_control_path_button.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

constexpr int kScmRowPadding = 8;
constexpr int kScmBadgeWidth = 14;
constexpr int kScmItemSpacing = 4;
constexpr int kScmStripItem = 20;
constexpr int kScmStripSpacing = 2;

QString pathHelp(SourceControlArea area) {
  switch (area) {
    case SourceControlArea::conflicts: return localized(QStringLiteral("Source Control View Three Way"));
    case SourceControlArea::untracked: return localized(QStringLiteral("Source Control Untracked No Diff"));
    default: return localized(QStringLiteral("Source Control View Diff"));
  }
}

}  // namespace

SourceControlFileRow::SourceControlFileRow(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_Hover);
  path_ = new SourceControlPathButton(this);
  path_->onClick = [this] {
    if (onViewDiff) onViewDiff();
  };
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("hoverStrip"));
  strip_->installEventFilter(this);
  strip_->hide();
}

void SourceControlFileRow::bind(const GitFileStatus& row, SourceControlArea area, const QString& worktreePath,
                                bool isSelected, bool showAgentEdits, bool busy) {
  const bool sameFile = row.relativePath == row_.relativePath && worktreePath == worktreePath_;
  const bool stripChanged = !sameFile || area != area_ || showAgentEdits != showAgentEdits_;
  row_ = row;
  area_ = area;
  worktreePath_ = worktreePath;
  isSelected_ = isSelected;
  showAgentEdits_ = showAgentEdits;
  busy_ = busy;
  if (!sameFile) hovered_ = underMouse();
  badgeLetter_ = displayedBadge(row);
  badgeTint_ = badgeLetter_ ? std::optional(badgeColor(*badgeLetter_, area)) : std::nullopt;
  path_->setPath(OutsideText::oneLine(row.relativePath));
  path_->setToolTip(PlainTooltip::of(pathHelp(area)));
  // The strip's buttons are made when the pointer first comes over this file: scrolling
  // rebinds rows to other files many times a second and must not build menus for each.
  stripStale_ = stripStale_ || stripChanged;
  showStripIfHovered();
  for (QWidget* button : gitButtons_) button->setEnabled(!busy_);
  layoutChildren();
  update();
}

std::optional<QChar> SourceControlFileRow::displayedBadge(const GitFileStatus& row) {
  const auto badge = row.badge();
  if (badge && *badge == QLatin1Char('?')) return QLatin1Char('U');
  return badge;
}

Theme::DynamicColor SourceControlFileRow::badgeColor(QChar letter, SourceControlArea area) {
  if (letter == QLatin1Char('U') || letter == QLatin1Char('A'))
    return area == SourceControlArea::conflicts ? Theme::Colors::alarm : Theme::Colors::allow;
  if (letter == QLatin1Char('M')) return Theme::Colors::cancel;
  if (letter == QLatin1Char('D')) return Theme::Colors::alarm;
  return Theme::Colors::textSecondary;
}

qreal SourceControlFileRow::backgroundOpacity(bool isSelected, bool hovered) {
  if (isSelected) return 0.85;
  return hovered ? 0.55 : 0.35;
}

int SourceControlFileRow::stripItemCount(SourceControlArea area, bool showAgentEdits) {
  if (area == SourceControlArea::conflicts) return 2;
  return 1 + (area != SourceControlArea::untracked ? 1 : 0) + (showAgentEdits ? 1 : 0) + 1 +
         (area == SourceControlArea::changes ? 1 : 0);
}

int SourceControlFileRow::actionChromeWidth(SourceControlArea area, bool showAgentEdits) {
  const int n = stripItemCount(area, showAgentEdits);
  return kScmStripItem * n + kScmStripSpacing * (n - 1);
}

QString SourceControlFileRow::absolutePath(const QString& relativePath, const QString& worktreePath) {
  if (relativePath.startsWith(QLatin1Char('/'))) return relativePath;
  return worktreePath.endsWith(QLatin1Char('/')) ? worktreePath + relativePath
                                                 : worktreePath + QLatin1Char('/') + relativePath;
}

int SourceControlFileRow::pathTrailingPadding() const {
  return hovered_ ? actionChromeWidth(area_, showAgentEdits_) : 0;
}

QWidget* SourceControlFileRow::pathButton() const { return path_; }

void SourceControlFileRow::showStripIfHovered() {
  if (hovered_ && stripStale_) {
    rebuildStrip();
    stripStale_ = false;
  }
  strip_->setVisible(hovered_);
}

void SourceControlFileRow::rebuildStrip() {
  gitButtons_.clear();
  delete strip_->layout();
  for (QWidget* child : strip_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
  auto* items = new QHBoxLayout(strip_);
  items->setContentsMargins(0, 4, kScmStripSpacing, 4);
  items->setSpacing(kScmStripSpacing);
  const Theme::DynamicColor secondary = Theme::Colors::textSecondary;
  // A git entry (stage, unstage, discard) is disabled while a git action runs.
  auto addButton = [&](const QString& symbol, const QString& helpKey, std::function<void()>* action, const Theme::DynamicColor& tint,
                       bool runsGit = false) {
    auto* button = new IconButton(symbol, localized(helpKey), sourceControlButtonLook(tint), strip_);
    if (runsGit) {
      gitButtons_.append(button);
      button->setEnabled(!busy_);
    }
    button->onClick = [action] {
      if (*action) (*action)();
    };
    items->addWidget(button);
  };
  auto addOpenIn = [&] {
    auto* openIn = new OpenFileInIconMenu(absolutePath(row_.relativePath, worktreePath_), strip_);
    openIn->setFixedSize(kScmStripItem, kScmStripItem);
    items->addWidget(openIn);
  };
  if (area_ == SourceControlArea::conflicts) {
    addButton(QStringLiteral("arrow.triangle.merge"), QStringLiteral("Source Control View Three Way"), &onViewDiff, secondary);
    addOpenIn();
    return;
  }
  if (area_ != SourceControlArea::untracked)
    addButton(QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Source Control View Diff"), &onViewDiff, secondary);
  if (showAgentEdits_)
    addButton(QStringLiteral("sparkles"), QStringLiteral("Source Control Agent Diff"), &onViewAgentEdits, secondary);
  addOpenIn();
  if (area_ == SourceControlArea::staged) {
    addButton(QStringLiteral("minus.circle"), QStringLiteral("Source Control Unstage"), &onUnstage, secondary, true);
  } else {
    addButton(QStringLiteral("plus.circle"), QStringLiteral("Source Control Stage"), &onStage, secondary, true);
  }
  if (area_ == SourceControlArea::changes)
    addButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Source Control Discard"), &onDiscard,
              Theme::Colors::alarm, true);
}

void SourceControlFileRow::layoutChildren() {
  int x = kScmRowPadding;
  if (badgeLetter_) x += kScmBadgeWidth + kScmItemSpacing;
  const int pathRight = width() - kScmRowPadding - pathTrailingPadding();
  path_->setGeometry(x, 0, std::max(0, pathRight - x), kHeight);
  const int stripWidth = actionChromeWidth(area_, showAgentEdits_) + kScmStripSpacing;
  strip_->setGeometry(width() - stripWidth, 0, stripWidth, kHeight);
  strip_->raise();
}

void SourceControlFileRow::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  showStripIfHovered();
  layoutChildren();
  update();
}

void SourceControlFileRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::withOpacity(Theme::Colors::rowFill(), currentBackgroundOpacity()));
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  if (badgeLetter_) {
    painter.setFont(DisplayFonts::monospaced(9, QFont::Bold));
    painter.setPen(badgeTint());
    painter.drawText(badgeRect(), Qt::AlignCenter, QString(*badgeLetter_));
  }
}

QRect SourceControlFileRow::badgeRect() const {
  return badgeLetter_ ? QRect(kScmRowPadding, 0, kScmBadgeWidth, kHeight) : QRect();
}

// The strip is opaque, the surface with the row's tint over it, so the path does not show
// through; its trailing corners follow the row's.
bool SourceControlFileRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_ && event->type() == QEvent::Paint) {
    QPainter painter(strip_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(shape.translated(-strip_->x(), -strip_->y()));
    painter.fillRect(strip_->rect(), Theme::Colors::surface());
    painter.fillRect(strip_->rect(), Theme::withOpacity(Theme::Colors::rowFill(), currentBackgroundOpacity()));
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

void SourceControlFileRow::resizeEvent(QResizeEvent*) { layoutChildren(); }

void SourceControlFileRow::enterEvent(QEnterEvent*) { setHovered(true); }

void SourceControlFileRow::leaveEvent(QEvent*) { setHovered(false); }

void SourceControlFileRow::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void SourceControlFileRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = click_.release(event, rect());
  if (clicked && onSelect) onSelect(event->modifiers().testFlag(Qt::ControlModifier));
}

QMenu* SourceControlFileRow::makeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  auto addAction = [&](const QString& key, std::function<void()>* action, bool enabled = true) {
    QAction* item = menu->addAction(localized(key));
    item->setObjectName(key);  // how the diagnostic log names the entry
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, this, [action] {
      if (*action) (*action)();
    });
  };
  const QString path = absolutePath(row_.relativePath, worktreePath_);
  auto addOpenItems = [&] {
    menu->addMenu(new OpenFileInMenu(path, menu));
    QAction* reveal = menu->addAction(localized(QStringLiteral("Worktree Reveal")));
    QObject::connect(reveal, &QAction::triggered, this, [this] { revealFile(); });
  };
  if (area_ == SourceControlArea::conflicts) {
    addAction(QStringLiteral("Source Control View Three Way"), &onViewDiff);
    menu->addSeparator();
    addOpenItems();
    return menu;
  }
  if (area_ == SourceControlArea::staged) addAction(QStringLiteral("Source Control Unstage"), &onUnstage, !busy_);
  else addAction(QStringLiteral("Source Control Stage"), &onStage, !busy_);
  if (area_ == SourceControlArea::changes) addAction(QStringLiteral("Source Control Discard"), &onDiscard, !busy_);
  menu->addSeparator();
  if (area_ != SourceControlArea::untracked) addAction(QStringLiteral("Source Control View Diff"), &onViewDiff);
  if (showAgentEdits_) addAction(QStringLiteral("Source Control Agent Diff"), &onViewAgentEdits);
  addOpenItems();
  return menu;
}

void SourceControlFileRow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  SourceControlEventLog::rowMenuSoon(*menu);
}

// Shows the file selected in the file manager (its folder opened when none answers).
void SourceControlFileRow::revealFile() const { FileTreeActions::reveal(absolutePath(row_.relativePath, worktreePath_)); }
