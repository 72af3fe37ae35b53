// One chip of the outside-sessions bar: a state or team dot, the session's name over its host or
// folder (with conflict and team marks), and the reveal, copy and fork buttons. Outside text is
// shown as plain text on one line.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "cockpit/external_session_chip.h"
#include "kit/ui_language.h"

class CockpitStore;
class IconButton;
class QLabel;
class SymbolView;

class ExternalSessionChipView : public QWidget {
  Q_OBJECT
 public:
  ExternalSessionChipView(CockpitStore* store, QWidget* parent = nullptr);

  // Shows `chip`; false when it already showed these facts (nothing was set).
  bool present(const ExternalSessionChip& chip);
  const ExternalSessionChip& chip() const { return chip_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* secondLabel() const { return second_; }
  IconButton* revealButton() const { return reveal_; }
  IconButton* copyButton() const { return copy_; }
  IconButton* forkButton() const { return fork_; }
  QWidget* conflictMark() const { return conflictMark_; }
  QWidget* groupMark() const { return groupMark_; }
  QColor dotColor() const { return chip_.dotColor(); }
  QColor groupMarkColor() const;

  void revealHost();
  void copyName();
  void forkHere();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<CockpitStore> store_;
  ExternalSessionChip chip_;
  // The interface language the chip was last drawn in: an equal chip in it is not drawn again.
  std::optional<UILanguage> presentedIn_;
  QWidget* dot_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* second_ = nullptr;
  QWidget* conflictMark_ = nullptr;
  QWidget* groupMark_ = nullptr;  // paints "person.2.fill" in the team colour
  IconButton* reveal_ = nullptr;
  IconButton* copy_ = nullptr;
  IconButton* fork_ = nullptr;
};
