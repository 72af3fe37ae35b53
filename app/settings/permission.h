// The six system permissions the app depends on, in the order the permissions centre reads them.
#pragma once


enum class Permission { camera, microphone, speech, accessibility, screenRecording, notifications };

