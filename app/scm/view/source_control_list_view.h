// The sections of the source-control list in a scroll area. Only the headers and rows that meet
// the viewport exist as widgets; they are recycled on scroll and rebound when the selection or
// the agent edits change, so a list of thousands of files costs a screenful of widgets.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

#include "scm/source_control_area.h"

class SourceControlFileRow;
class SourceControlPanelModel;
class SourceControlSectionHeader;

class SourceControlListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit SourceControlListView(SourceControlPanelModel* model, QWidget* parent = nullptr);

  // Row widgets in use (shown), in list order.
  QList<SourceControlFileRow*> shownRows() const;
  QList<SourceControlSectionHeader*> shownHeaders() const;
  // The full height of the list's content.
  int contentHeight() const { return contentHeight_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Item {
    bool isHeader = false;
    int section = 0;
    int row = 0;
    int top = 0;
  };
  void rebuildItems();
  void placeVisible();
  void bindRow(SourceControlFileRow* widget, const Item& item);
  void bindHeader(SourceControlSectionHeader* widget, const Item& item);
  SourceControlFileRow* makeRow();
  SourceControlSectionHeader* makeHeader();

  QPointer<SourceControlPanelModel> model_;
  QList<Item> items_;
  int contentHeight_ = 0;
  QList<SourceControlFileRow*> rowPool_;
  QList<SourceControlSectionHeader*> headerPool_;
  int rowsInUse_ = 0;
  int headersInUse_ = 0;
};
