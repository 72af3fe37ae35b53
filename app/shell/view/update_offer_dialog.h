// The offer of a downloaded, verified update: its version and release notes, with "Later" and
// "Install and Relaunch". Installing goes through the update wrapper, which may hold it while
// agents work. The notes come from the feed and are shown as plain text.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class UpdateOfferDialog : public QDialog {
  Q_OBJECT
 public:
  UpdateOfferDialog(const QString& version, const QString& currentVersion, const QString& notes,
                    std::function<void()> onInstall, QWidget* parent = nullptr);

  QString version() const { return version_; }
  QLabel* messageLabel() const { return message_; }
  QPlainTextEdit* notesView() const { return notes_; }
  QPushButton* installButton() const { return install_; }
  QPushButton* laterButton() const { return later_; }

 private:
  QString version_;
  QLabel* message_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* install_ = nullptr;
  QPushButton* later_ = nullptr;
};
