// Makes a team row a drop destination for plain text: a drag carrying text is accepted as it
// enters (`onTargeted(true)`) and told when it leaves or drops (`onTargeted(false)`); the dropped
// text, one item per line, goes to `onDrop`, whose answer accepts or refuses the drop. Owned by
// the row it watches. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class TeamRowDropFilter : public QObject {
  Q_OBJECT
 public:
  explicit TeamRowDropFilter(QWidget* row);

  std::function<void(bool targeted)> onTargeted;
  std::function<bool(const QStringList& items)> onDrop;

  // The items of a dropped text: its non-empty lines, trimmed.
  static QStringList items(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
