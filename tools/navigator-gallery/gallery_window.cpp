#include "gallery_window.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "navigation/view/navigator_badge.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"
#include "navigation/view/navigator_disclosure.h"
#include "kit/navigator_hint_center.h"
#include "navigation/view/navigator_hint_layer.h"
#include "navigation/view/navigator_resize_handles.h"
#include "navigation/navigator_reorder.h"
#include "navigation/view/navigator_reorder_target.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "kit/widgets/plain_label.h"

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString rectText(const QRect& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QWidget* rowContent(const QString& title, bool chevron, bool badge) {
  auto* content = new QWidget;
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(new NavigatorDisclosure(true, !chevron, {}));
  QLabel* label = PlainLabel::create(content);
  label->setText(title);
  layout->addWidget(label);
  if (badge) layout->addWidget(new NavigatorBadge("2", Theme::Colors::rowFill, Theme::Colors::textSecondary, {}));
  return content;
}

}  // namespace

GalleryDropTarget::GalleryDropTarget(QWidget* parent) : QLabel(parent) {
  setAcceptDrops(true);
  setAlignment(Qt::AlignCenter);
  setTextFormat(Qt::PlainText);
  setText(QStringLiteral("Drop here"));
  setMinimumSize(260, 120);
  setFrameShape(QFrame::Box);
}

void GalleryDropTarget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void GalleryDropTarget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void GalleryDropTarget::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  const auto payload = NavigatorDragPayload::fromRaw(text);
  say(QStringLiteral("dropped: ") + text + (payload ? QString() : QStringLiteral(" (not a navigator payload)")));
  setText(text);
  event->acceptProposedAction();
}

GalleryWindow::GalleryWindow() : dragging_(std::make_shared<std::optional<NavigatorDragPayload>>()) {
  setWindowTitle(QStringLiteral("Navigator Gallery"));
  const char* titles[] = {"api", "web", "notes", "worker", "infra", "docs", "shell", "review", "tests", "deploy"};
  for (int i = 0; i < 10; ++i)
    rows_.push_back({QString(), i % 4, QString::fromLatin1(titles[i]), QUuid::createUuid()});
  for (GalleryRow& row : rows_) row.id = QStringLiteral("sess:") + row.card.toString(QUuid::WithoutBraces);

  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  auto* left = new QVBoxLayout;
  auto* toolbar = new QHBoxLayout;
  toolbar->setSpacing(2);
  toolbar->addWidget(new NavigatorToolbarButton("plus", "New session", QString("New"), 24, false, [] { say("toolbar: plus"); }));
  toolbar->addWidget(new NavigatorToolbarButton("folder", "Open folder", std::nullopt, 22, false, [] { say("toolbar: folder"); }));
  toolbar->addWidget(new NavigatorToolbarButton("sidebar.left", "Sidebar", std::nullopt, 24, true, [] { say("toolbar: sidebar"); }));
  toolbar->addStretch(1);
  left->addLayout(toolbar);
  auto* actions = new NavigatorToolbarButton("plus", "Add project", std::nullopt, 20, false, [] { say("pane: add"); });
  pane_ = new NavigatorPane("Sessions", static_cast<int>(rows_.size()), "Cards of this workspace", true, actions,
                            [this] { return paneRows(); });
  pane_->setFixedHeight(static_cast<int>(paneHeight_));
  pane_->setFixedWidth(340);
  left->addWidget(pane_);
  left->addWidget(NavigatorResizeHandles::paneBand([this] { return paneHeight_; },
                                                   [this](double h) {
                                                     paneHeight_ = h;
                                                     pane_->setFixedHeight(static_cast<int>(h));
                                                   },
                                                   520, ResizeHandle::Grows::downOrRight));
  left->addStretch(1);
  columns->addLayout(left);
  target_ = new GalleryDropTarget(central);
  columns->addWidget(target_, 1, Qt::AlignCenter);
  setCentralWidget(central);
  layer_ = new NavigatorHintLayer(central);
  resize(760, 640);

  connect(&NavigatorHintCenter::shared(), &NavigatorHintCenter::payloadChanged, this, [this] {
    if (!NavigatorHintCenter::shared().payload()) return say(QStringLiteral("bubble hidden"));
    QTimer::singleShot(200, this, [this] {
      const QRect r = layer_->bubbleRect().toAlignedRect();
      if (!r.isEmpty()) say(QStringLiteral("bubble shown ") + rectText(QRect(layer_->mapToGlobal(r.topLeft()), r.size())));
    });
  });
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, &GalleryWindow::watchCursors);
  poll->start(50);
}

std::vector<NavigatorPaneRow> GalleryWindow::paneRows() {
  std::vector<NavigatorPaneRow> out;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const GalleryRow row = rows_[i];
    NavigatorRowChrome chrome;
    chrome.id = row.id;
    chrome.depth = row.depth;
    chrome.isSelected = i == 1 || i == 4;
    chrome.isMuted = i == 2;
    chrome.isFavorite = i == 3 || i == 4;
    chrome.accent = i == 5 ? NavigatorRowAccent::tendrel : i == 6 ? NavigatorRowAccent::cold : NavigatorRowAccent::none;
    chrome.hintTitle = row.title;
    chrome.hint = QStringLiteral("Depth %1 in the gallery").arg(row.depth);
    if (i % 3 == 0) chrome.meta = QStringLiteral("%1m").arg(i + 2);
    if (i == 7) chrome.syncMeta = NavigatorSyncMeta{2, 1, 3, 0, true};
    if (i % 2 == 0)
      chrome.actions = {{"stop", "xmark", "Stop", {}, [id = row.id] { say("action stop " + id); }},
                        {"rename", "text.cursor", "Rename", {}, [id = row.id] { say("action rename " + id); }}};
    else if (i % 3 == 1)
      chrome.actions = {{"pin", "plus", "", Theme::Colors::accent, [id = row.id] { say("action pin " + id); }}};
    chrome.showsMenu = i != 9;
    chrome.drag = NavigatorRowDrag{NavigatorDragPayload::session(row.card), row.title,
                                   [this](const NavigatorDragPayload& p) {
                                     *dragging_ = p;
                                     say("drag begun: " + p.raw());
                                   },
                                   [this] { dragging_->reset(); }};
    chrome.onTap = [id = row.id] { say("tap " + id); };
    auto menu = [this, id = row.id](QMenu& m) {
      // The entry opens a sheet over the window, as the navigator's rename and remove do.
      QObject::connect(m.addAction(QStringLiteral("Rename ") + id.left(13)), &QAction::triggered, this, [this] {
        auto* sheet = new QDialog(this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->resize(300, 150);
        QObject::connect(sheet, &QDialog::finished, [] { say(QStringLiteral("sheet closed")); });
        sheet->show();
        say(QStringLiteral("sheet shown"));
      });
      QObject::connect(&m, &QMenu::aboutToShow, &m, [id] { say("menu shown " + id); });
      QObject::connect(&m, &QMenu::aboutToHide, &m, [id] { say("menu hidden " + id); });
    };
    NavigatorReorderDropDelegate delegate;
    delegate.rowId = row.id;
    delegate.height = chrome.height;
    delegate.accepts = [](const NavigatorDragPayload& p) { return p.asSession() != nullptr; };
    delegate.perform = [this](const NavigatorDragPayload& p) { drop(p); };
    delegate.propose = [this](const NavigatorDropProbe& probe) { propose(probe); };
    delegate.release = [this](const QString&) {};
    delegate.dragging = dragging_;
    out.push_back({row.id,
                   [this, chrome, menu, row, delegate, i] {
                     auto* view = new NavigatorRowView(chrome, rowContent(row.title, i % 2 == 0, i % 4 == 1), menu);
                     targets_[row.id] = new NavigatorReorderTarget(view, delegate);
                     return view;
                   },
                   [chrome](QWidget* w) { static_cast<NavigatorRowView*>(w)->setChrome(chrome); }});
  }
  return out;
}

void GalleryWindow::propose(const NavigatorDropProbe& probe) {
  const NavigatorDropEdge edge = probe.y < probe.height / 2 ? NavigatorDropEdge::above : NavigatorDropEdge::below;
  const NavigatorDropSlot raw{probe.rowId, edge, probe.rowId, edge};
  slot_ = NavigatorReorder::canonical<GalleryRow>(raw, rows_, [](const GalleryRow&) { return true; });
  for (auto& [id, target] : targets_) target->setSlot(slot_);
}

void GalleryWindow::drop(const NavigatorDragPayload& payload) {
  say("reordered: " + payload.raw());
  const auto* session = payload.asSession();
  if (!slot_ || !session) return;
  const auto from = std::find_if(rows_.begin(), rows_.end(), [&](const GalleryRow& r) { return r.card == session->id; });
  if (from == rows_.end() || from->id == slot_->rowId) return;
  const GalleryRow moved = *from;
  rows_.erase(from);
  auto to = std::find_if(rows_.begin(), rows_.end(), [&](const GalleryRow& r) { return r.id == slot_->rowId; });
  if (to != rows_.end() && slot_->edge == NavigatorDropEdge::below) ++to;
  rows_.insert(to, moved);
  slot_.reset();
  for (auto& [id, target] : targets_) target->setSlot(slot_);
  pane_->reload();
}

void GalleryWindow::reportLayout() {
  for (const GalleryRow& row : rows_) {
    QWidget* view = pane_->row(row.id);
    if (!view) continue;
    say(QStringLiteral("row %1 %2 %3 ").arg(row.id).arg(row.depth).arg(row.card.toString(QUuid::WithoutBraces)) +
        rectText(QRect(view->mapToGlobal(QPoint(0, 0)), view->size())));
  }
  say(QStringLiteral("target ") + rectText(QRect(target_->mapToGlobal(QPoint(0, 0)), target_->size())));
  say(QStringLiteral("ready"));
}

void GalleryWindow::watchCursors() {
  const QString report = QStringLiteral("cursors depth=%1 override=%2")
                             .arg(NavigatorCursorStack::shared().depth())
                             .arg(QGuiApplication::overrideCursor() ? 1 : 0);
  if (report != lastCursorReport_) {
    lastCursorReport_ = report;
    say(report);
  }
  // The rows drawn hovered, whenever that set changes.
  QStringList hovered;
  for (const GalleryRow& row : rows_)
    if (const auto* view = qobject_cast<const NavigatorRowView*>(pane_->row(row.id)); view && view->hovering())
      hovered.append(row.id);
  const QString hoverReport = QStringLiteral("hovered ") + hovered.join(QLatin1Char(','));
  if (hoverReport == lastHoverReport_) return;
  lastHoverReport_ = hoverReport;
  say(hoverReport);
}
