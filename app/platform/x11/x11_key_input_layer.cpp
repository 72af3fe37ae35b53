#include "platform/x11/x11_key_input_layer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QMetaObject>
#include <future>
#include <QThread>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/input/modifier_flags.h"
#include "platform/x11/x11_hot_keys.h"
#include "platform/x11/x11_pointer_watch.h"
#include "platform/x11/x11_primary_reader.h"
#include "platform/x11/x11_synthetic_input.h"
#include "kit/debug_log.h"

// One taken press waiting for the main thread. `claim` decides which side came first: the main
// thread (1, it answers) or the worker's deadline (2, the press was let through).
struct KeyAnswer {
  std::atomic<int> claim{0};
  std::mutex mutex;
  std::condition_variable ready;
  bool answered = false;
  bool swallow = false;
};

namespace {

constexpr std::uint16_t kLockMask = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kNumLockMask = XCB_MOD_MASK_2;

// One key the layer takes: its keycode and the modifier states it is taken with.
struct TakenKey {
  xcb_keycode_t code = 0;
  std::vector<std::uint16_t> variants;
  bool operator<(const TakenKey& other) const { return code < other.code; }
  bool operator==(const TakenKey& other) const = default;
};

// What a keycode means to the interceptor, read at the active layout's first level.
struct KeyMeaning {
  int keyCode = -1;  // Return, keypad Enter, Escape, F4
  QString characters;   // the digit a top-row or keypad key types
  bool keypad = false;  // a keypad digit (taken with NumLock on only)
  std::uint64_t modifier = 0;
};

std::uint64_t modifierFlagsOf(xkb_keysym_t sym) {
  using namespace ModifierFlags;
  switch (sym) {
    case XKB_KEY_Control_L: return ctrl | leftCtrl;
    case XKB_KEY_Control_R: return ctrl | rightCtrl;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return shift;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R: return option;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch: return function;
    default: return 0;
  }
}

}  // namespace

class X11KeyInputLayer::Worker {
 public:
  Worker(X11KeyInputLayer* owner, xcb_connection_t* connection) : owner_(owner), c_(connection) {}
  ~Worker() {
    stop_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
    primary_.reset();
    pointer_.reset();
    hotKeys_.reset();
    xcb_disconnect(c_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
  }

  bool setUp() {
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    makeOwnWindow();
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_ ||
        !xkb_x11_setup_xkb_extension(c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent_, nullptr))
      return false;
    device_ = xkb_x11_get_core_keyboard_device_id(c_);
    if (device_ < 0 || !loadKeymap()) return false;
    const std::uint16_t xkbEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                    XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD, xkbEvents, 0, xkbEvents, 0xff, 0xff, nullptr);
    // Auto-repeats arrive as presses alone, never as release and press pairs.
    free(xcb_xkb_per_client_flags_reply(
        c_,
        xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    hotKeys_ = std::make_unique<X11HotKeys>(c_, root_, [this](std::uint32_t keysym) { return keycodeOf(keysym); });
    pointer_ = std::make_unique<X11PointerWatch>(c_, root_, own_);
    pointer_->setUp();
    primary_ = std::make_unique<X11PrimaryReader>(c_, root_);
    primary_->setUp();
    selectRawEvents();
    seedModifiers();
    xcb_flush(c_);
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void setGrabs(const KeyGrabSet& grabs) {
    {
      std::lock_guard lock(commandsMutex_);
      commands_.push_back([this, grabs] {
        wanted_ = grabs;
        syncSuspended_ = false;  // the main thread is answering again
        applyGrabs();
      });
    }
    wake();
  }

  void retype(xcb_keycode_t code) {
    {
      std::lock_guard lock(commandsMutex_);
      commands_.push_back([this, code] { retypeNow(code); });
    }
    wake();
  }

  // Runs `work` on the layer's thread and waits for its answer (at most a second).
  template <typename Result>
  std::optional<Result> ask(std::function<Result()> work) {
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    later([promise, work = std::move(work)] { promise->set_value(work()); });
    if (answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  void later(std::function<void()> work) {
    {
      std::lock_guard lock(commandsMutex_);
      commands_.push_back(std::move(work));
    }
    wake();
  }

  int grabHotKey(int id, int keyCode, int modifiers) {
    return ask<int>([this, id, keyCode, modifiers] { return hotKeys_->grab(id, keyCode, modifiers); }).value_or(-1);
  }
  void releaseHotKey(int id) {
    later([this, id] { hotKeys_->release(id); });
  }
  void appSwitch(bool previous) {
    later([this, previous] {
      X11SyntheticInput::appSwitch(c_, {keycodeOf(XKB_KEY_Alt_L), keycodeOf(XKB_KEY_Shift_L), keycodeOf(XKB_KEY_Tab)},
                                   previous);
    });
  }
  void warp(QPoint at) {
    later([this, at] { X11SyntheticInput::warp(c_, root_, at.x(), at.y()); });
  }
  void click(QPoint at) {
    later([this, at] { X11SyntheticInput::leftClick(c_, root_, at.x(), at.y()); });
  }
  void watchPointer() {
    later([this] { pointerWatched_ = true; });
  }
  void readPrimary(std::function<void(SelectionText)> done) {
    later([this, done = std::move(done)] { primary_->request(done); });
  }

  std::atomic<bool> running{true};

 private:
  void makeOwnWindow() {
    // Unmapped and input-only: XFixes tells it of selection-owner changes; it needs no events of
    // its own (selection reads use windows of their own).
    own_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, own_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
  }

  xcb_keycode_t keycodeOf(std::uint32_t keysym) const {
    if (!keymap_) return 0;
    const xkb_layout_index_t layout = state_ ? xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0 && syms[0] == keysym)
        return static_cast<xcb_keycode_t>(code);
    }
    return 0;
  }

  void wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &byte, 1);
  }

  bool loadKeymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, c_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, c_, device_);
    if (!state) {
      xkb_keymap_unref(keymap);
      return false;
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    readMeanings();
    return true;
  }

  void readMeanings() {
    meanings_.clear();
    auto firstLevel = std::make_shared<X11KeyInputLayer::FirstLevelTable>();
    const xkb_layout_index_t layout = xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
      const xkb_keysym_t* syms = nullptr;
      KeyMeaning meaning;
      if (xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0) {
        const xkb_keysym_t sym = syms[0];
        if (code < firstLevel->size())
          if (const char32_t text = xkb_keysym_to_utf32(sym); text >= 0x20 && text != 0x7f)
            (*firstLevel)[code] = QString::fromUcs4(&text, 1);
        meaning.modifier = modifierFlagsOf(sym);
        if (sym == XKB_KEY_Return) meaning.keyCode = KeyEvent::returnCode;
        if (sym == XKB_KEY_KP_Enter) meaning.keyCode = KeyEvent::keypadEnterCode;
        if (sym == XKB_KEY_Escape) meaning.keyCode = KeyEvent::escapeCode;
        if (sym == XKB_KEY_F4) meaning.keyCode = KeyEvent::f4Code;
        if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) meaning.characters = QString(QChar(u'0' + (sym - XKB_KEY_0)));
      }
      // Keypad digits sit on the second level, reached with NumLock on.
      if (meaning.characters.isEmpty() && xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 1, &syms) > 0 &&
          syms[0] >= XKB_KEY_KP_0 && syms[0] <= XKB_KEY_KP_9) {
        meaning.characters = QString(QChar(u'0' + (syms[0] - XKB_KEY_KP_0)));
        meaning.keypad = true;
      }
      if (meaning.keyCode >= 0 || !meaning.characters.isEmpty() || meaning.modifier) meanings_[code] = meaning;
    }
    owner_->publishFirstLevel(std::move(firstLevel));
  }

  void selectRawEvents() {
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t mask;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                X11PointerWatch::rawMask();
    xcb_input_xi_select_events(c_, root_, 1, &mask.head);
  }

  void seedModifiers() {
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr);
    if (!reply) return;
    for (const auto& [code, meaning] : meanings_)
      if (meaning.modifier && (reply->keys[code / 8] & (1 << (code % 8)))) modifiersDown_[code] = meaning.modifier;
    free(reply);
    flags_ = currentFlags();
  }

  std::uint64_t currentFlags() const {
    std::uint64_t flags = 0;
    for (const auto& [code, value] : modifiersDown_) flags |= value;
    return flags;
  }

  // The keys to take and the modifier states to take each with.
  std::set<TakenKey> keysFor(const KeyGrabSet& grabs) const {
    std::set<TakenKey> keys;
    const std::vector<std::uint16_t> plain{0, kLockMask, kNumLockMask, kLockMask | kNumLockMask};
    const std::vector<std::uint16_t> numLockOn{kNumLockMask, kLockMask | kNumLockMask};
    const bool synchronous = !syncSuspended_;
    for (const auto& [code, meaning] : meanings_) {
      bool take = false;
      if (synchronous) {
        take = (grabs.escape && meaning.keyCode == KeyEvent::escapeCode) ||
               (grabs.returnKeys &&
                (meaning.keyCode == KeyEvent::returnCode || meaning.keyCode == KeyEvent::keypadEnterCode)) ||
               (!meaning.characters.isEmpty() && grabs.digits.contains(meaning.characters.toInt()));
      }
      if (take) keys.insert({code, meaning.keypad ? numLockOn : plain});
    }
    return keys;
  }

  // Whether `keys` holds `key` with the same modifier states (the set orders by keycode alone).
  static bool holds(const std::set<TakenKey>& keys, const TakenKey& key) {
    const auto found = keys.find(key);
    return found != keys.end() && found->variants == key.variants;
  }

  void applyGrabs() {
    const std::set<TakenKey> keys = keysFor(wanted_);
    for (const TakenKey& key : taken_)
      if (!holds(keys, key)) ungrab(key);
    for (const TakenKey& key : keys)
      if (!holds(taken_, key)) grab(key, XCB_GRAB_MODE_SYNC);
    const bool changed = taken_ != keys;
    taken_ = keys;
    applyF4();
    xcb_flush(c_);
    // Each grab above was checked, a round trip: once this line is out the server holds them.
    if (changed) DebugLog::event(QStringLiteral("decision_keys_taken"), {{QStringLiteral("count"), QString::number(keys.size())}});
  }

  void applyF4() {
    std::set<TakenKey> keys;
    if (wanted_.f4)
      for (const auto& [code, meaning] : meanings_)
        if (meaning.keyCode == KeyEvent::f4Code) keys.insert({code, {0, kLockMask, kNumLockMask, kLockMask | kNumLockMask}});
    for (const TakenKey& key : f4Taken_)
      if (!holds(keys, key)) ungrab(key);
    for (const TakenKey& key : keys)
      if (!holds(f4Taken_, key)) grab(key, XCB_GRAB_MODE_ASYNC);
    f4Taken_ = keys;
  }

  void grab(const TakenKey& key, std::uint8_t keyboardMode) {
    for (std::uint16_t variant : key.variants) {
      xcb_void_cookie_t cookie =
          xcb_grab_key_checked(c_, 1, root_, variant, key.code, XCB_GRAB_MODE_ASYNC, keyboardMode);
      if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
        // Another client holds it: skip it, take the others.
        DebugLog::event(QStringLiteral("decision_key_taken_elsewhere"),
                        {{QStringLiteral("keycode"), QString::number(key.code)},
                         {QStringLiteral("error"), QString::number(error->error_code)}});
        free(error);
        break;
      }
    }
  }

  void ungrab(const TakenKey& key) {
    for (std::uint16_t variant : key.variants) xcb_ungrab_key(c_, key.code, root_, variant);
  }

  void retypeNow(xcb_keycode_t code) {
    // Ungrab, press and release, grab again: the server keeps the order on one connection.
    std::vector<TakenKey> mine;
    for (const TakenKey& key : taken_)
      if (key.code == code) mine.push_back(key);
    for (const TakenKey& key : mine) ungrab(key);
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (const TakenKey& key : mine) grab(key, XCB_GRAB_MODE_SYNC);
    xcb_flush(c_);
  }

  void run() {
    const int fd = xcb_get_file_descriptor(c_);
    while (!stop_) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
      if (::poll(fds, 2, 1000) < 0 && errno != EINTR) break;
      char drain[64];
      while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
      }
      runCommands();
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        handleEvent(event);
        free(event);
      }
      if (xcb_connection_has_error(c_)) break;
    }
    running = false;
  }

  void runCommands() {
    std::vector<std::function<void()>> commands;
    {
      std::lock_guard lock(commandsMutex_);
      commands.swap(commands_);
    }
    for (auto& command : commands) command();
  }

  void handleEvent(xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS) {
      auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
      if (const std::optional<int> id = hotKeys_->press(press->detail, press->state))
        postHotKey(*id);
      else if (!hotKeys_->isTaken(press->detail, press->state))
        handleTakenPress(press);
    } else if (type == XCB_KEY_RELEASE) {
      // A release that came while the keyboard was still ours carries no raw event.
      const auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
      hotKeys_->releaseKey(release->detail);
      rawDown_.erase(release->detail);
      releaseTaken(release->detail, release->time);
    } else if (primary_->handle(event)) {
      return;
    } else if (pointer_->selectionNotice(event)) {
      dragStep();
    } else if (type == XCB_GE_GENERIC) {
      handleRaw(reinterpret_cast<xcb_ge_generic_event_t*>(event));
    } else if (type == xkbEvent_) {
      handleXkb(event);
    }
  }

  void handleXkb(xcb_generic_event_t* event) {
    const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
    if (xkbType == XCB_XKB_STATE_NOTIFY) {
      const auto* notice = reinterpret_cast<xcb_xkb_state_notify_event_t*>(event);
      const xkb_layout_index_t before = xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE);
      xkb_state_update_mask(state_, notice->baseMods, notice->latchedMods, notice->lockedMods, notice->baseGroup,
                            notice->latchedGroup, notice->lockedGroup);
      if (xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE) == before) return;
      readMeanings();
    } else if (!loadKeymap()) {
      return;
    }
    hotKeys_->regrab();
    // The keycodes may have changed meaning: take the keys the new layout names. A key that keeps
    // its keycode keeps its grab, so that nothing typed meanwhile slips past it.
    applyGrabs();
  }

  KeyEvent eventFor(xcb_keycode_t code, KeyEvent::Type type, xcb_timestamp_t time) const {
    KeyEvent event;
    event.type = type;
    event.time = time;
    event.platformCode = code;
    event.flags = flags_;
    const auto found = meanings_.find(code);
    if (found != meanings_.end()) {
      event.keyCode = found->second.keyCode;
      event.characters = found->second.characters;
    }
    return event;
  }

  void handleRaw(xcb_ge_generic_event_t* event) {
    if (pointerWatched_) {
      if (const std::optional<PointerButtonEvent> button = pointer_->raw(event, flags_ & ModifierFlags::option)) {
        postPointer(*button);
        return;
      }
    }
    if (event->event_type != XCB_INPUT_RAW_KEY_PRESS && event->event_type != XCB_INPUT_RAW_KEY_RELEASE) return;
    const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
    const auto code = static_cast<xcb_keycode_t>(raw->detail);
    const bool press = event->event_type == XCB_INPUT_RAW_KEY_PRESS;
    // Auto-repeats come back through the grab; they are no new key-down.
    if (press && (raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT)) return;
    const auto found = meanings_.find(code);
    if (found != meanings_.end() && found->second.modifier) {
      if (press)
        modifiersDown_[code] = found->second.modifier;
      else
        modifiersDown_.erase(code);
      const std::uint64_t flags = currentFlags();
      if (flags == flags_) return;
      const bool optionChanged = (flags ^ flags_) & ModifierFlags::option;
      flags_ = flags;
      if (optionChanged) dragStep();
      post(eventFor(code, KeyEvent::Type::flagsChanged, raw->time), nullptr);
      return;
    }
    if (press) {
      rawDown_.insert(code);
      post(eventFor(code, KeyEvent::Type::keyDownNotice, raw->time), nullptr);
      return;
    }
    rawDown_.erase(code);
    // A held digit's release comes from here; the focused application gets it too (unpaired).
    releaseTaken(code, raw->time);
  }

  // The release of a key whose press was taken, told once whichever way it came.
  void releaseTaken(xcb_keycode_t code, xcb_timestamp_t time) {
    swallowedDown_.erase(code);
    if (pressedTaken_.erase(code)) post(eventFor(code, KeyEvent::Type::keyUp, time), nullptr);
  }

  // Ends the grab a taken press froze the keyboard with, keeping that press. The grab goes
  // without thawing it first: keys typed while the press waited for its answer then go where
  // they would have gone without the grab, the focused application. Thawed while still grabbed,
  // the server would hand them to this client's grab, and they would be lost.
  void swallowTaken(xcb_timestamp_t time) { xcb_ungrab_keyboard(c_, time); }

  void handleTakenPress(xcb_key_press_event_t* press) {
    KeyEvent event = eventFor(press->detail, KeyEvent::Type::keyDown, press->time);
    const bool asynchronous = event.keyCode == KeyEvent::f4Code && wanted_.f4;
    event.isRepeat = !pressedTaken_.insert(press->detail).second;
    if (asynchronous) {
      post(event, nullptr);  // taken whole: nothing to release
      return;
    }
    if (event.isRepeat && swallowedDown_.count(press->detail)) {
      // A repeat of a digit whose press was swallowed and that is still down (a hold): swallowed
      // here, so that a busy main thread cannot let a repeat leak into the focused application.
      swallowTaken(press->time);
      xcb_flush(c_);
      return;
    }
    auto answer = std::make_shared<KeyAnswer>();
    post(event, answer);
    bool swallow = false;
    {
      std::unique_lock lock(answer->mutex);
      answer->ready.wait_for(lock, std::chrono::milliseconds(answerDeadlineMs), [&] { return answer->answered; });
      int open = 0;
      if (!answer->answered && answer->claim.compare_exchange_strong(open, 2)) {
        // Let it through; the late answer is dropped and the synchronous grabs stay off.
        DebugLog::event(QStringLiteral("decision_key_answer_late"), {{QStringLiteral("keycode"),
                                                                      QString::number(press->detail)}});
        syncSuspended_ = true;
      } else {
        answer->ready.wait(lock, [&] { return answer->answered; });
        swallow = answer->swallow;
      }
    }
    if (swallow) {
      swallowTaken(press->time);
      if (!event.characters.isEmpty()) swallowedDown_.insert(press->detail);
      // A quick tap: its raw release came before the taken press, so it ends the hold now.
      if (!rawDown_.count(press->detail)) releaseTaken(press->detail, press->time);
    } else {
      xcb_allow_events(c_, XCB_ALLOW_REPLAY_KEYBOARD, press->time);
    }
    if (syncSuspended_) applyGrabs();
    xcb_flush(c_);
  }

  // New drag content or a change of Alt while the button is down counts as a drag step.
  void dragStep() {
    if (!pointerWatched_) return;
    if (const std::optional<PointerButtonEvent> step = pointer_->dragNow(flags_ & ModifierFlags::option))
      postPointer(*step);
  }

  void postHotKey(int id) {
    X11KeyInputLayer* owner = owner_;
    QMetaObject::invokeMethod(owner, [owner, id] { if (owner->onHotKey) owner->onHotKey(id); }, Qt::QueuedConnection);
  }

  void postPointer(const PointerButtonEvent& button) {
    X11KeyInputLayer* owner = owner_;
    QMetaObject::invokeMethod(
        owner, [owner, button] { if (owner->onPointerEvent) owner->onPointerEvent(button); }, Qt::QueuedConnection);
  }

  void post(const KeyEvent& event, std::shared_ptr<KeyAnswer> answer) {
    X11KeyInputLayer* owner = owner_;
    QMetaObject::invokeMethod(owner, [owner, event, answer] { owner->deliver(event, answer); }, Qt::QueuedConnection);
  }

  X11KeyInputLayer* owner_;
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t own_ = 0;
  std::unique_ptr<X11HotKeys> hotKeys_;
  std::unique_ptr<X11PointerWatch> pointer_;
  std::unique_ptr<X11PrimaryReader> primary_;
  bool pointerWatched_ = false;
  int wakePipe_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex commandsMutex_;
  std::vector<std::function<void()>> commands_;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::int32_t device_ = -1;
  std::uint8_t xkbEvent_ = 0;
  std::map<xcb_keycode_t, KeyMeaning> meanings_;
  std::map<xcb_keycode_t, std::uint64_t> modifiersDown_;
  std::uint64_t flags_ = 0;
  KeyGrabSet wanted_;
  bool syncSuspended_ = false;
  std::set<TakenKey> taken_;
  std::set<TakenKey> f4Taken_;
  std::set<xcb_keycode_t> pressedTaken_;
  std::set<xcb_keycode_t> swallowedDown_;  // digits whose taken press was swallowed, until released
  std::set<xcb_keycode_t> rawDown_;  // non-modifier keys down, from the raw events
};

namespace {

// Connected with XTEST and XInput 2.2 or later, and not under Wayland (there grabs and XTest reach
// no other application).
bool x11InputUsable(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  if (qgetenv("XDG_SESSION_TYPE") == "wayland") return false;
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
  const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
  if (!xtest || !xtest->present || !xinput || !xinput->present) return false;
  xcb_input_xi_query_version_reply_t* version =
      xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
  const bool recent = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
  free(version);
  return recent;
}

xcb_connection_t* connectTo(const QString& display) {
  const QByteArray name = display.toLocal8Bit();
  xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : name.constData(), nullptr);
  if (connection && xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace

X11KeyInputLayer::X11KeyInputLayer(QString display, QObject* parent) : QObject(parent), display_(std::move(display)) {}

X11KeyInputLayer::~X11KeyInputLayer() = default;

bool X11KeyInputLayer::isTrusted() {
  if (isRunning()) return true;
  xcb_connection_t* connection = connectTo(display_);
  const bool usable = x11InputUsable(connection);
  if (connection) xcb_disconnect(connection);
  return usable;
}

bool X11KeyInputLayer::isRunning() const { return worker_ && worker_->running; }

std::optional<QString> X11KeyInputLayer::firstLevelText(int keycode) const {
  std::shared_ptr<const FirstLevelTable> table;
  {
    std::lock_guard lock(firstLevelMutex_);
    table = firstLevel_;
  }
  if (!table) return std::nullopt;
  if (keycode < 0 || keycode >= int(table->size())) return QString();
  return (*table)[std::size_t(keycode)];
}

void X11KeyInputLayer::publishFirstLevel(std::shared_ptr<const FirstLevelTable> table) {
  std::lock_guard lock(firstLevelMutex_);
  firstLevel_ = std::move(table);
}

bool X11KeyInputLayer::start() {
  if (isRunning()) return true;
  worker_.reset();
  xcb_connection_t* connection = connectTo(display_);
  if (!x11InputUsable(connection)) {
    if (connection) xcb_disconnect(connection);
    return false;
  }
  auto worker = std::make_unique<Worker>(this, connection);
  if (!worker->setUp()) {
    publishFirstLevel(nullptr);
    return false;
  }
  worker_ = std::move(worker);
  DebugLog::event(QStringLiteral("key_input_started"));
  return true;
}

void X11KeyInputLayer::setGrabs(const KeyGrabSet& grabs) {
  if (worker_) worker_->setGrabs(grabs);
}

bool X11KeyInputLayer::postSyntheticTap(int platformCode) {
  if (!worker_ || platformCode < 8 || platformCode > 255) return false;
  worker_->retype(static_cast<xcb_keycode_t>(platformCode));
  return true;
}

bool X11KeyInputLayer::inputTrusted() { return isTrusted(); }

int X11KeyInputLayer::grabHotKey(int id, int keyCode, int modifiers) {
  if (!isRunning() && !start()) return -1;
  return worker_->grabHotKey(id, keyCode, modifiers);
}

void X11KeyInputLayer::releaseHotKey(int id) {
  if (worker_) worker_->releaseHotKey(id);
}

bool X11KeyInputLayer::postAppSwitch(bool previous) {
  if (!isRunning()) return false;
  worker_->appSwitch(previous);
  return true;
}

bool X11KeyInputLayer::warpPointer(QPoint rootPixel) {
  if (!isRunning() && !start()) return false;
  worker_->warp(rootPixel);
  return true;
}

bool X11KeyInputLayer::leftClick(QPoint rootPixel) {
  if (!isRunning() && !start()) return false;
  worker_->click(rootPixel);
  return true;
}

void X11KeyInputLayer::startPointerWatch() {
  if (isRunning() || start()) worker_->watchPointer();
}

void X11KeyInputLayer::readPrimarySelection(std::function<void(SelectionText)> done) {
  if (!isRunning() && !start()) return done(std::nullopt);
  // The worker ends before the layer does, so the layer outlives every answer it posts.
  worker_->readPrimary([this, done = std::move(done)](SelectionText text) {
    QMetaObject::invokeMethod(this, [done, text = std::move(text)] { done(text); }, Qt::QueuedConnection);
  });
}

void X11KeyInputLayer::deliver(const KeyEvent& event, std::shared_ptr<KeyAnswer> answer) {
  if (const int delay = answerDelayMs_.exchange(0); delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
  int open = 0;
  if (answer && !answer->claim.compare_exchange_strong(open, 1)) {
    // Let through already, and the synchronous grabs went with it: the main thread is back.
    if (onGrabsLost) onGrabsLost();
    return;
  }
  const bool swallow = onEvent ? onEvent(event) : false;
  if (event.type == KeyEvent::Type::keyDownNotice && event.keyCode == KeyEvent::escapeCode && onEscapeNotice)
    onEscapeNotice();
  if (!answer) return;
  std::lock_guard lock(answer->mutex);
  answer->swallow = swallow;
  answer->answered = true;
  answer->ready.notify_all();
}
