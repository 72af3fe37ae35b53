#include "decisions/view/prompt_overlay_view.h"

#include <QApplication>

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "decisions/dictation.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "decisions/view/command_block.h"
#include "kit/widgets/glass_surface.h"
#include "decisions/view/header_bar.h"
#include "decisions/view/permission_card.h"
#include "decisions/view/permission_feedback_row.h"
#include "decisions/view/press_arming.h"
#include "decisions/view/question_card.h"
#include "decisions/view/question_card_model.h"
#include "decisions/view/typed_answer_row.h"
#include "decisions/view/queue_strip.h"
#include "kit/app_screen.h"
#include "kit/appearance.h"
#include "decisions/app_state.h"
#include "kit/localization_manager.h"

namespace {

constexpr int kFramePadX = 16;
constexpr int kFramePadY = 12;
constexpr qreal kFrameRadius = 14;

}  // namespace

PromptOverlayView::PromptOverlayView(AppState* appState, HandEngine* handEngine,
                                     GestureController* gestureController, Dictation* dictation,
                                     DenylistCheck policy, std::function<void()> onClose,
                                     std::function<void()> onStopAudio, std::function<void()> onShowCC,
                                     QWidget* parent)
    : QWidget(parent), appState_(appState), handEngine_(handEngine), gestureController_(gestureController),
      dictation_(dictation), policy_(std::move(policy)), scroll_(new QScrollArea(this)), content_(new QWidget),
      permissionCard_(new PermissionCard(content_)), questionCard_(new QuestionCard(content_)),
      queue_(new QueueStrip(content_)), arming_(new PressArming(content_)) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(permissionCard_);
  column->addWidget(questionCard_);
  column->addWidget(queue_);
  column->addStretch(0);
  scroll_->setWidget(content_);
  // The scroll area draws the card's solid surface itself; its content stays unfilled so that the
  // rows and the command block paint over it.
  content_->setAutoFillBackground(false);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(true);

  for (HeaderBar* header : {permissionCard_->header(), questionCard_->header()}) {
    header->onClose = onClose;
    header->onStopAudio = onStopAudio;
    header->onShowCC = onShowCC;
  }
  permissionCard_->onAnswer = [this](Decision decision) {
    if (!appState_ || appState_->pending().isEmpty()) return;
    appState_->resolve(appState_->pending().first(), decision);
  };
  PermissionFeedbackRow* feedback = permissionCard_->feedbackRow();
  feedback->onTextChanged = [this](const QString& text) { permFeedback_ = text; };
  feedback->onSubmit = [this] { submitFeedback(); };
  feedback->onFieldPressed = [this] { if (onTextFieldPressed) onTextFieldPressed(); };
  permissionCard_->commandBlock()->onHeightMeasured = [this](qreal h) { commandHeight_ = h; };
  wireQuestionCard();

  if (appState_) {
    connect(appState_, &AppState::pendingChanged, this, &PromptOverlayView::refresh);
    connect(appState_, &AppState::hookDisconnectedIDsChanged, this, &PromptOverlayView::refresh);
  }
  // Colours set on child widgets follow an appearance change at once.
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, &PromptOverlayView::refresh);
  if (gestureController_) connect(gestureController_, &GestureController::changed, this, &PromptOverlayView::refresh);
  if (dictation_) connect(dictation_, &Dictation::dictationChanged, this, &PromptOverlayView::refresh);
  if (handEngine_) {
    connect(handEngine_, &HandEngine::runningChanged, this, &PromptOverlayView::refresh);
    connect(handEngine_, &HandEngine::lastGestureChanged, this, &PromptOverlayView::refresh);
  }
  refresh();
}

bool PromptOverlayView::hookConnected() const {
  if (!appState_ || appState_->pending().isEmpty()) return true;
  return !appState_->hookDisconnectedIDs().contains(appState_->pending().first().id);
}

int PromptOverlayView::maxHeight(std::optional<int> screenHeight) {
  const int h = screenHeight.value_or(900);
  return std::min(1000, std::max(600, h - 140));
}

QSize PromptOverlayView::fittingSize() const {
  if (!appState_ || appState_->pending().isEmpty()) return {0, 0};
  QScreen* screen = AppScreen::current();
  const int limit = maxHeight(screen ? std::optional<int>(screen->availableGeometry().height()) : std::nullopt);
  const int inner = content_->layout()->totalHeightForWidth(cardWidth - 2 * kFramePadX);
  return {cardWidth, std::min(limit, inner + 2 * kFramePadY)};
}

void PromptOverlayView::refresh() {
  const QList<PendingDecision> pending = appState_ ? appState_->pending() : QList<PendingDecision>();
  if (pending.isEmpty()) {
    content_->setVisible(false);
    update();
    return;
  }
  content_->setVisible(true);
  QPalette surface = scroll_->viewport()->palette();
  surface.setColor(QPalette::Window, Theme::Colors::elevated());
  scroll_->viewport()->setPalette(surface);
  const PendingDecision& front = pending.first();
  if (!frontId_ || *frontId_ != front.id) arming_->restart();
  if (frontId_ && *frontId_ != front.id) {
    permFeedback_.clear();
    commandHeight_ = 0;
    permissionCard_->feedbackRow()->setText(QString());
  }
  frontId_ = front.id;
  const bool connected = hookConnected();
  if (front.kind == PendingDecision::Kind::question) {
    permissionCard_->setVisible(false);
    showQuestion(front, connected, pending.size());
  } else {
    questionCard_->setVisible(false);
    permissionCard_->setVisible(true);
    PermissionCard::State state;
    state.decision = front;
    state.blockedPattern = policy_ ? policy_(front.summary) : std::nullopt;
    state.hookConnected = connected;
    if (gestureController_) {
      state.holdingGesture = gestureController_->holdTracker().holdingGesture();
      state.holdProgress = gestureController_->holdTracker().holdProgress();
      state.keyHoldOptionIndex = gestureController_->keyHoldOptionIndex();
      state.keyHoldProgress = gestureController_->keyHoldProgress();
    }
    if (handEngine_) {
      state.lastGesture = handEngine_->lastGesture();
      state.cameraRunning = handEngine_->isRunning();
    }
    state.pendingCount = pending.size();
    permissionCard_->setState(state);
    border_ = state.blockedPattern ? Theme::Colors::deny() : PermissionCard::permissionBorder(state);
  }
  queue_->setQueue(pending.mid(1), appState_->hookDisconnectedIDs());
  content_->updateGeometry();
  update();
}

QuestionCardState PromptOverlayView::questionState(const PendingDecision& front, bool connected,
                                                  qsizetype pendingCount) const {
  QuestionCardState s;
  s.decision = front;
  s.hookConnected = connected;
  s.pendingCount = pendingCount;
  if (const GestureController* g = gestureController_) {
    s.questionIndex = g->questionIndex();
    s.answers = g->answers();
    s.selectedOptionIndices = g->selectedOptionIndices();
    s.answeredOptionIndices = g->answeredOptionIndices();
    s.currentDraft = g->currentDraft();
    s.isReviewing = g->isReviewing();
    for (int q = 0; q < front.questions.size(); ++q)
      if (const auto summary = g->answerSummary(q, front)) s.summaries.insert(q, *summary);
    s.keyHoldOptionIndex = g->keyHoldOptionIndex();
    s.keyHoldProgress = g->keyHoldProgress();
    s.holdingGesture = g->holdTracker().holdingGesture();
    s.holdProgress = g->holdTracker().holdProgress();
  }
  if (handEngine_) {
    s.lastGesture = handEngine_->lastGesture();
    s.cameraRunning = handEngine_->isRunning();
  }
  if (dictation_) {
    s.listening = dictation_->isListening();
    s.transcript = dictation_->transcript();
  }
  return s;
}

void PromptOverlayView::showQuestion(const PendingDecision& front, bool connected, qsizetype pendingCount) {
  const QuestionCardState state = questionState(front, connected, pendingCount);
  questionCard_->setState(state);
  border_ = QuestionCardModel::border(state);
}

void PromptOverlayView::withFrontQuestion(
    const std::function<void(const PendingDecision&, AppState&, GestureController&)>& action) {
  if (!appState_ || !gestureController_ || appState_->pending().isEmpty()) return;
  const PendingDecision front = appState_->pending().first();
  if (front.kind != PendingDecision::Kind::question) return;
  action(front, *appState_, *gestureController_);
}

void PromptOverlayView::wireQuestionCard() {
  QuestionCard* card = questionCard_;
  card->onOption = [this](int option) {
    if (!hookConnected()) return;
    withFrontQuestion([option](const PendingDecision& d, AppState& s, GestureController& g) {
      g.clickQuestionOption(option, d, s);
    });
  };
  card->onConfirm = [this] {
    if (!hookConnected()) return;
    withFrontQuestion([](const PendingDecision& d, AppState& s, GestureController& g) { g.clickQuestionConfirm(d, s); });
  };
  card->onDraftChanged = [this](const QString& text) { if (gestureController_) gestureController_->setDraft(text); };
  card->onSubmitTyped = [this] { submitTyped(); };
  card->onGoToQuestion = [this](int q) {
    if (!hookConnected()) return;
    withFrontQuestion([q](const PendingDecision& d, AppState&, GestureController& g) {
      g.goToQuestion(q, static_cast<int>(d.questions.size()));
    });
  };
  card->onGoToReview = [this] {
    if (!hookConnected()) return;
    withFrontQuestion([](const PendingDecision& d, AppState&, GestureController& g) {
      g.goToReview(static_cast<int>(d.questions.size()));
    });
  };
  card->onSendAll = [this] {
    if (!hookConnected()) return;
    withFrontQuestion([](const PendingDecision& d, AppState& s, GestureController& g) { g.submitAllAnswers(d, s); });
  };
  card->typedAnswerRow()->onFieldPressed = [this] { if (onTextFieldPressed) onTextFieldPressed(); };
}

void PromptOverlayView::submitTyped() {
  if (!gestureController_ || !hookConnected()) return;
  const QString text = gestureController_->currentDraft().trimmed();
  if (text.isEmpty()) return;
  withFrontQuestion([&text](const PendingDecision& d, AppState& s, GestureController& g) {
    g.submitTypedAnswer(text, d, s);
  });
}

void PromptOverlayView::submitFeedback() {
  const QString message = permFeedback_.trimmed();
  if (!appState_ || appState_->pending().isEmpty() || !hookConnected() || message.isEmpty()) return;
  const PendingDecision front = appState_->pending().first();
  permFeedback_.clear();
  permissionCard_->feedbackRow()->setText(QString());
  appState_->denyWithMessage(front, message);
}

void PromptOverlayView::resizeEvent(QResizeEvent*) {
  scroll_->setGeometry(rect().adjusted(kFramePadX, kFramePadY, -kFramePadX, -kFramePadY));
}

bool PromptOverlayView::isArmed() const { return arming_->isArmed(); }

void PromptOverlayView::showEvent(QShowEvent*) { arming_->restart(); }

void PromptOverlayView::paintEvent(QPaintEvent*) {
  if (!appState_ || appState_->pending().isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect());
  GlassSurface surface{kFrameRadius, std::nullopt, false, 1};
  surface.paintBackground(painter, frame);
  // The card's border, 1.5 wide inside the shape.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(border_, 1.5));
  painter.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), kFrameRadius - 0.75, kFrameRadius - 0.75);
}

void PromptOverlayView::mousePressEvent(QMouseEvent* event) {
  backgroundPressAt_.reset();
  if (event->button() == Qt::LeftButton) backgroundPressAt_ = event->globalPosition();
}

void PromptOverlayView::mouseMoveEvent(QMouseEvent* event) {
  if (!backgroundPressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->globalPosition() - *backgroundPressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  backgroundPressAt_.reset();
  if (onBackgroundDragged) onBackgroundDragged();
}

void PromptOverlayView::mouseReleaseEvent(QMouseEvent*) { backgroundPressAt_.reset(); }
