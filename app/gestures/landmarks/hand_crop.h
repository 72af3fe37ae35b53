// Fills a model's input tensor straight from a frame: one affine warp of the rotated crop into a
// side×side square, sampled bilinearly, RGB values scaled to [0, 1], black outside the frame.
#pragma once

#include <QImage>
#include <span>

#include "gestures/landmarks/hand_rect.h"

namespace HandCrop {

// `rgb` must be Format_RGB888; `tensor` holds side × side × 3 floats (more are left alone).
// False when the image has another format or the tensor is too small.
bool sample(const QImage& rgb, const HandRect& crop, int side, std::span<float> tensor);

}  // namespace HandCrop
