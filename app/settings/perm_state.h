// The state of one system permission the app depends on, as the permissions centre keeps it and
// the native notifier reports it for notifications.
#pragma once

enum class PermState { granted, denied, notRequested };
