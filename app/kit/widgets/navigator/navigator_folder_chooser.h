// How the navigator asks the user for a project folder. The real chooser is a window-modal folder
// dialog opened without blocking; tests give their own, so nothing waits on a dialog offscreen.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

class NavigatorFolderChooser {
 public:
  using Answer = std::function<void(std::optional<QString> folder)>;
  virtual ~NavigatorFolderChooser() = default;
  // Calls `answer` once, later, with the folder chosen or none when the user cancelled.
  virtual void choose(QWidget* parent, const QString& acceptLabel, Answer answer) = 0;
};

class DialogFolderChooser : public NavigatorFolderChooser {
 public:
  void choose(QWidget* parent, const QString& acceptLabel, Answer answer) override;
};
