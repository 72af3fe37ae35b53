#include "platform/x11/x11_hot_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <vector>

#include "platform/input/hot_key_modifiers.h"
#include "platform/input/key_event.h"

namespace {

constexpr std::uint16_t kHotLockMask = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kHotNumLockMask = XCB_MOD_MASK_2;
constexpr int kBadValue = 2;

std::vector<std::uint16_t> lockVariants(std::uint16_t state) {
  return {state, static_cast<std::uint16_t>(state | kHotLockMask), static_cast<std::uint16_t>(state | kHotNumLockMask),
          static_cast<std::uint16_t>(state | kHotLockMask | kHotNumLockMask)};
}

}  // namespace

X11HotKeys::X11HotKeys(xcb_connection_t* connection, xcb_window_t root, KeycodeOf keycodeOf)
    : c_(connection), root_(root), keycodeOf_(std::move(keycodeOf)) {}

std::uint32_t X11HotKeys::keysymOf(int keyCode) {
  switch (keyCode) {
    case 37: return XKB_KEY_l;
    case 40: return XKB_KEY_k;
    case KeyEvent::escapeCode: return XKB_KEY_Escape;
    default: return 0;
  }
}

std::uint16_t X11HotKeys::altMask() const {
  const xcb_keycode_t alt = keycodeOf_(XKB_KEY_Alt_L);
  xcb_get_modifier_mapping_reply_t* map =
      xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr);
  std::uint16_t mask = XCB_MOD_MASK_1;
  if (map && alt) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
      for (int i = 0; i < perModifier; ++i)
        if (codes[modifier * perModifier + i] == alt) mask = static_cast<std::uint16_t>(1 << modifier);
  }
  std::free(map);
  return mask;
}

std::uint16_t X11HotKeys::modifierStateOf(int modifiers) const {
  std::uint16_t state = 0;
  if (modifiers & HotKeyModifiers::ctrlShift) state |= XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
  if (modifiers & HotKeyModifiers::shift) state |= XCB_MOD_MASK_SHIFT;
  if (modifiers & HotKeyModifiers::control) state |= XCB_MOD_MASK_CONTROL;
  if (modifiers & HotKeyModifiers::option) state |= altMask();
  return state;
}

X11HotKeys::Combo X11HotKeys::placed(Combo combo) const {
  const std::uint32_t keysym = keysymOf(combo.keyCode);
  combo.code = keysym ? keycodeOf_(keysym) : 0;
  combo.state = modifierStateOf(combo.modifiers);
  return combo;
}

int X11HotKeys::take(Combo& combo) {
  combo = placed(combo);
  if (!combo.code) return kBadValue;
  std::vector<std::uint16_t> taken;
  for (std::uint16_t variant : lockVariants(combo.state)) {
    xcb_void_cookie_t cookie =
        xcb_grab_key_checked(c_, 1, root_, variant, combo.code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
      const int code = error->error_code;
      std::free(error);
      for (std::uint16_t done : taken) xcb_ungrab_key(c_, combo.code, root_, done);
      xcb_flush(c_);
      return code;
    }
    taken.push_back(variant);
  }
  return 0;
}

void X11HotKeys::untake(const Combo& combo) {
  if (!combo.code) return;
  for (std::uint16_t variant : lockVariants(combo.state)) xcb_ungrab_key(c_, combo.code, root_, variant);
  xcb_flush(c_);
}

int X11HotKeys::grab(int id, int keyCode, int modifiers) {
  release(id);
  Combo combo{keyCode, modifiers, 0, 0};
  const int status = take(combo);
  if (status == 0) combos_[id] = combo;
  return status;
}

void X11HotKeys::release(int id) {
  const auto found = combos_.find(id);
  if (found == combos_.end()) return;
  untake(found->second);
  combos_.erase(found);
}

std::optional<int> X11HotKeys::press(xcb_keycode_t code, std::uint16_t state) {
  const std::uint16_t plain = state & ~(kHotLockMask | kHotNumLockMask) & 0xff;
  for (const auto& [id, combo] : combos_) {
    if (combo.code != code || combo.state != plain) continue;
    if (!down_.insert(code).second) return std::nullopt;  // held: one action per press
    return id;
  }
  return std::nullopt;
}

bool X11HotKeys::isTaken(xcb_keycode_t code, std::uint16_t state) const {
  const std::uint16_t plain = state & ~(kHotLockMask | kHotNumLockMask) & 0xff;
  for (const auto& [id, combo] : combos_)
    if (combo.code == code && combo.state == plain) return true;
  return false;
}

void X11HotKeys::releaseKey(xcb_keycode_t code) { down_.erase(code); }

// A keymap notice also comes when the keys' source device changes (a real keyboard, XTEST), mostly
// with the keycodes unchanged: a combination still on its keycode and state keeps its grab, since
// a press arriving between an ungrab and the grab again would reach the focused window instead.
void X11HotKeys::regrab() {
  for (auto& [id, combo] : combos_) {
    const Combo now = placed(combo);
    if (now.code == combo.code && now.state == combo.state) continue;
    untake(combo);
    take(combo);
  }
}
