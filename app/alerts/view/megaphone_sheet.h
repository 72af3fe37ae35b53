// The notification channels sheet, 400 wide: a title and explainer, the usage window's status
// line, one row per channel (desktop notification, screen alert, ntfy, Telegram, Teams) with its
// check box, help line and test button, and under each ticked webhook row its fields: the ntfy
// topic URL; the bot token with its link button, the code to send to the bot while a link runs,
// and the linked chat; the Teams URL with its message style and that style's help. A field stays
// as typed while its row is unticked, only hidden, and is saved all the same.
//
// The check boxes are the window watch's channels, changed at once; the fields are saved when the
// sheet goes away, whichever way (MegaphoneSheetModel). The bot token is masked except while it
// is edited; the URLs stay readable. The close button runs `onClose`, the presenter's close (it
// closes the sheet); without one the sheet closes itself.
//
// A window-modal QDialog, opened with open(). Main thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "alerts/megaphone_sheet_model.h"

class ChannelCheckboxRow;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;
class UsageStore;
class WindowWatch;

class MegaphoneSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;

  MegaphoneSheet(WindowWatch* watch, UsageStore* usage, std::function<void()> onClose, QWidget* parent = nullptr,
                 MegaphoneSheetModel::Seams seams = {});
  ~MegaphoneSheet() override;

  MegaphoneSheetModel* model() const { return model_; }
  QLabel* statusLine() const { return status_; }
  ChannelCheckboxRow* row(AlertChannel channel) const { return rows_[static_cast<int>(channel)]; }
  QWidget* fields(AlertChannel channel) const { return fields_[static_cast<int>(channel)]; }
  QLineEdit* ntfyField() const { return ntfyURL_; }
  QLineEdit* tokenField() const { return token_; }
  QLineEdit* teamsField() const { return teamsURL_; }
  QPushButton* linkButton() const { return link_; }
  QLabel* linkCode() const { return code_; }
  QLabel* linkedNote() const { return linked_; }
  QButtonGroup* teamsStyles() const { return styles_; }
  QLabel* teamsStyleHelp() const { return styleHelp_; }
  QAbstractButton* closeButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildHeader(QVBoxLayout* column);
  void buildChannels(QVBoxLayout* column);
  void buildFooter(QVBoxLayout* column);
  ChannelCheckboxRow* addRow(QVBoxLayout* column, AlertChannel channel, const char* titleKey, const char* helpKey);
  QWidget* addFields(QVBoxLayout* column, AlertChannel channel);
  QLineEdit* addLineEdit(QWidget* parent, const char* placeholderKey, void (MegaphoneSheetModel::*set)(const QString&));
  void buildTelegramFields(QWidget* box);
  void buildTeamsFields(QWidget* box);
  void syncChannels();
  void syncFields();
  void syncStatus();
  void goAway();

  MegaphoneSheetModel* model_;
  std::function<void()> onClose_;
  bool appeared_ = false;
  bool gone_ = false;
  QLabel* status_ = nullptr;
  ChannelCheckboxRow* rows_[5] = {};
  QWidget* fields_[5] = {};
  QLineEdit* ntfyURL_ = nullptr;
  QLineEdit* token_ = nullptr;
  QLineEdit* teamsURL_ = nullptr;
  QPushButton* link_ = nullptr;
  QLabel* code_ = nullptr;
  QLabel* linked_ = nullptr;
  QButtonGroup* styles_ = nullptr;
  QLabel* styleHelp_ = nullptr;
  QAbstractButton* close_ = nullptr;
};
