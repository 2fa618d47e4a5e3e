// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, looked up by their resource ids (resource_ids.h).
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QSize>

namespace vobrisk::ui {

// Registers the pictures compiled into the program; safe to call more than once.
void InitResources();

// An icon resource, or a null icon for an unknown id.
QIcon LoadIconResource(int id);

// The size the icon takes when it is loaded without a requested size
// (an invalid size for an unknown id).
QSize DefaultIconSize(int id);

// A bitmap resource in 24-bit colour at its fixed size, or a null image.
// The preview glyphs use magenta (255, 0, 255) as their transparent colour.
QImage LoadBitmapResource(int id);

// A cursor resource; false for an unknown id.
bool LoadCursorResource(int id, QCursor* cursor);

}  // namespace vobrisk::ui
