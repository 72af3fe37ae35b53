// The content of a team row in the navigator's teams pane: the disclosure chevron (hidden for a
// team without members), the colour swatch (a click runs `onSwatch`), then either the team's name
// with its folder marker or, while renaming, a field whose Return commits and Escape cancels
// (losing focus does neither). `apply` updates it in place; an open field keeps its text and
// focus. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "navigation/model/panes/team_row_look.h"

class NavigatorDisclosure;
class QLabel;
class QLineEdit;
class TeamMarker;
class TeamSwatch;

class TeamRowContent : public QWidget {
  Q_OBJECT
 public:
  explicit TeamRowContent(QWidget* parent = nullptr);

  std::function<void()> onSwatch;
  std::function<void(const QString& draft)> onSubmit;
  std::function<void()> onCancel;

  // Shows `look`; a rename that starts puts `draft` in the field and focuses it.
  void apply(const TeamRowLook& look, const QString& draft);
  QWidget* swatch() const;
  QLineEdit* field() const { return field_; }
  QLabel* name() const { return name_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NavigatorDisclosure* chevron_;
  TeamSwatch* swatch_;
  QLabel* name_;
  TeamMarker* marker_;
  QLineEdit* field_;
};
