// The coordinator's delivery of what frame select and talk produced: a region or a selected text,
// always with the caption, to the built-in chat (one Messages API request at a time, with the
// conversation's history; the answer shows in the response panel and is spoken) or to the agents
// of a destination (as text, or as a screenshot's path), whose answer is then awaited.
#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>

#include "cockpit/view/cockpit_picker_controller.h"
#include "gateways/claude_model.h"
#include "gateways/messages_client.h"
#include "interaction/agent_reply_wait.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/view/response_overlay_controller.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "screen/view/frame_select_controller.h"
#include "voice/speaker.h"

namespace {

constexpr int historyCap = 20;
const QString kSelectedTextBlock = QStringLiteral("\n\n--- Selected text ---\n");
const QString kScreenshotPath = QStringLiteral("\n\nScreenshot of my screen: ");
const QString kScreenTextBlock = QStringLiteral("\n\n--- Screen text (OCR) ---\n");
const QString kImageSentNote = QStringLiteral("\n\n[imagem da tela enviada]");
const QString kScreenTextNote = QStringLiteral("\n\n[Tela -- texto capturado]:\n");

QJsonObject message(const QString& role, const QString& text) {
  return {{QStringLiteral("role"), role},
          {QStringLiteral("content"),
           QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}}};
}

std::optional<QByteArray> encodedPNG(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
  return bytes;
}

// The caption with a block of screen or selected text, or the caption alone when it trims empty.
QString withText(const QString& caption, const QString& note, const std::optional<QString>& text) {
  const QString trimmed = text ? text->trimmed() : QString();
  return trimmed.isEmpty() ? caption : caption + note + trimmed;
}

}  // namespace

QString RuntimeCoordinator::chatModel() {
  const QString stored = QSettings().value(QStringLiteral("captureApiModel")).toString();
  return ClaudeModels::id(ClaudeModels::fromRawValue(stored).value_or(ClaudeModel::haiku45));
}

void RuntimeCoordinator::appendConversation(const QString& userText, const QString& assistant) {
  conversationHistory_.append(message(QStringLiteral("user"), userText));
  conversationHistory_.append(message(QStringLiteral("assistant"), assistant));
  while (conversationHistory_.size() > historyCap) conversationHistory_.removeFirst();
}

void RuntimeCoordinator::showAnswer(const QString& text) {
  parts_.responseOverlay->show(text);
  if (parts_.speaker->isEnabled && !text.isEmpty()) parts_.speaker->say(text);
  syncPromptOverlay();
}

void RuntimeCoordinator::chatRequest(const QString& prompt, std::optional<QString> image,
                                     std::optional<QString> screenText, const QString& userText, bool fromTalk) {
  QPointer<RuntimeCoordinator> self(this);
  const quint64 toast = sendingToast_;
  MessagesClient::send(
      chatModel(), prompt, image, screenText, conversationHistory_, this,
      [self, toast, userText, prompt, fromTalk](const MessagesClient::Outcome& outcome) {
        if (!self) return;
        Toaster::shared().dismiss(toast);
        self->cropRequestInFlight_ = false;
        if (!outcome.isSuccess()) {
          Toaster::shared().show(outcome.text(), Toaster::Style::error);
          return;
        }
        self->appendConversation(userText, outcome.text());
        if (fromTalk) self->responseSource_ = ResponseSource::talk;
        self->showAnswer(outcome.text());
      },
      chatTimeout);
}

// Steps shared by every chat path: one request at a time, and the sending toast until it ends.
bool RuntimeCoordinator::startChatRequest() {
  if (cropRequestInFlight_) return false;
  cropRequestInFlight_ = true;
  sendingToast_ = Toaster::shared().show(localized(QStringLiteral("Sending To Claude")), Toaster::Style::info, 60);
  return true;
}

void RuntimeCoordinator::captureFailed(quint64 toast) {
  Toaster::shared().dismiss(toast);
  Toaster::shared().show(localized(QStringLiteral("Screen Capture Failed")), Toaster::Style::error);
  cropRequestInFlight_ = false;
}

void RuntimeCoordinator::sendTalk(const QString& prompt) {
  if (!startChatRequest()) return;
  chatRequest(prompt, std::nullopt, std::nullopt, prompt, true);
}

void RuntimeCoordinator::sendSelectionToChat(const QString& prompt, const std::optional<QString>& selection) {
  if (!startChatRequest()) return;
  chatRequest(prompt, std::nullopt, selection, withText(prompt, kScreenTextNote, selection), true);
}

void RuntimeCoordinator::sendCrop(std::optional<QRectF> rect, const QString& prompt, bool asImage) {
  if (!rect || !startChatRequest()) return;
  QPointer<RuntimeCoordinator> self(this);
  const quint64 toast = sendingToast_;
  regionCapture(*rect, contentWindowNumbers(), [self, toast, prompt, asImage](std::optional<QImage> image) {
    if (!self) return;
    if (!image) return self->captureFailed(toast);
    if (asImage) {
      // Without a PNG the request goes without the image; the history still says one was sent.
      const std::optional<QByteArray> png = encodedPNG(*image);
      std::optional<QString> base64;
      if (png) base64 = QString::fromLatin1(png->toBase64());
      return self->chatRequest(prompt, base64, std::nullopt, prompt + kImageSentNote, false);
    }
    self->recognizeText(*image, [self, prompt](QString text) {
      if (self) self->chatRequest(prompt, std::nullopt, text, withText(prompt, kScreenTextNote, text), false);
    }, self);
  });
}

void RuntimeCoordinator::sendCropToCockpit(std::optional<QRectF> rect, const QString& prompt, bool asImage) {
  if (!rect || cropRequestInFlight_) return;
  if (!ccSender) {
    Toaster::shared().show(localized(QStringLiteral("Channel Unavailable")), Toaster::Style::error);
    return;
  }
  const SendDestination destination = pendingDestination_;
  cropRequestInFlight_ = true;
  const quint64 toast = Toaster::shared().show(localized(QStringLiteral("Capturing For CC")), Toaster::Style::info, 30);
  QPointer<RuntimeCoordinator> self(this);
  auto handOver = [self, toast, destination](const QString& text) {
    if (!self) return;
    Toaster::shared().dismiss(toast);
    self->awaitAgents();
    self->deliver(text, destination);
    self->cropRequestInFlight_ = false;
  };
  regionCapture(*rect, contentWindowNumbers(), [self, toast, prompt, asImage, handOver](std::optional<QImage> image) {
    if (!self) return;
    if (!image) return self->captureFailed(toast);
    if (asImage) {
      const std::optional<QByteArray> png = encodedPNG(*image);
      const std::optional<QString> path =
          png ? CaptureService::writePNG(*png, QDateTime::currentDateTimeUtc(), QStringLiteral("shot")) : std::nullopt;
      if (!path) {
        Toaster::shared().dismiss(toast);
        Toaster::shared().show(localized(QStringLiteral("Screenshot Save Failed")), Toaster::Style::error);
        self->cropRequestInFlight_ = false;
        return;
      }
      return handOver(prompt + kScreenshotPath + *path);
    }
    self->recognizeText(*image, [prompt, handOver](QString text) {
      handOver(withText(prompt, kScreenTextBlock, text));
    }, self);
  });
}

void RuntimeCoordinator::sendSelection(const QString& prompt, const std::optional<QString>& selection, bool toCockpit) {
  if (!toCockpit) return sendSelectionToChat(prompt, selection);
  awaitAgents();
  QString text = prompt;
  if (selection && !selection->isEmpty()) text += kSelectedTextBlock + *selection;
  deliver(text, pendingDestination_);
}

void RuntimeCoordinator::awaitAgents() {
  ccAwaiting_ = true;
  ccAwaitingSince_ = wallClock();
  // A wait started for an earlier hand-over shows nothing now.
  replyWait_->cancel();
}

void RuntimeCoordinator::markAwaitingAgentReply() { awaitAgents(); }

void RuntimeCoordinator::deliver(const QString& text, const SendDestination& destination) {
  if (!ccSender) {
    Toaster::shared().show(localized(QStringLiteral("Channel Unavailable")), Toaster::Style::error);
    return;
  }
  const int count = ccSender(text, destination);
  DebugLog::event(QStringLiteral("agent_delivery"), {{QStringLiteral("reached"), QString::number(count)}});
  if (count < 1) {
    Toaster::shared().show(localized(QStringLiteral("Cannot Send To Claude Code")), Toaster::Style::error);
    return;
  }
  if (destination.groupId())
    Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Sent To Group"), {QString::number(count)}),
                           Toaster::Style::success);
  else
    Toaster::shared().show(localized(QStringLiteral("Sent Awaiting Response")), Toaster::Style::success);
}

void RuntimeCoordinator::chooseDestination(std::function<void(SendDestination)> onPick) {
  if (parts_.picker->isOpen() || frameSelectActive() || responseShowing()) return;
  presentPicker(std::move(onPick), [] {});
}
