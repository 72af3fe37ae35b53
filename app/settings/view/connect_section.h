// The settings window's first section: the title "Connect", its caption and one card per coding
// agent in the connector's order; the Claude Code card carries the conversation-model block.
// Main thread.
#pragma once

#include <QList>
#include <QWidget>

class AssistantCard;
class HookConnector;
class ModelBlock;
class ModelProbe;
class UsageStore;

class ConnectSection : public QWidget {
  Q_OBJECT
 public:
  ConnectSection(HookConnector& connector, UsageStore* usage, ModelProbe& probe, QWidget* parent = nullptr);

  const QList<AssistantCard*>& cards() const { return cards_; }
  ModelBlock* modelBlock() const { return modelBlock_; }

 private:
  QList<AssistantCard*> cards_;
  ModelBlock* modelBlock_ = nullptr;
};
