// The settings window's last section: "Help and feedback", its caption, and the buttons that open
// the feedback and the support forms in the default browser. A button whose address is missing
// (or not https) is not built. Main thread.
#pragma once

#include <QUrl>
#include <QWidget>
#include <optional>

class QPushButton;

class HelpSection : public QWidget {
  Q_OBJECT
 public:
  HelpSection(const std::optional<QUrl>& feedback, const std::optional<QUrl>& support, QWidget* parent = nullptr);

  QPushButton* feedbackButton() const { return feedback_; }
  QPushButton* supportButton() const { return support_; }

 private:
  QPushButton* linkButton(const QString& key, const QString& symbol, const QUrl& address);

  QPushButton* feedback_ = nullptr;
  QPushButton* support_ = nullptr;
};
