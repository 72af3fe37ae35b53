// Whether the app may use the camera: the four states of a camera authorisation.
#pragma once

enum class CameraAuthorization { notDetermined, restricted, denied, authorized };
