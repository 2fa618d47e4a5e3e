// SPDX-License-Identifier: GPL-3.0-or-later
// Every control carries its resource id, so code and tests find it by number.
#pragma once

#include <QWidget>

namespace vobrisk::ui {

inline void SetWidgetId(QWidget* widget, int id) {
  widget->setObjectName(QStringLiteral("id%1").arg(id));
  widget->setProperty("vobriskId", id);
}

// The descendant of `root` with the id, or nullptr.
template <typename T = QWidget>
T* FindById(const QWidget* root, int id) {
  return root->findChild<T*>(QStringLiteral("id%1").arg(id));
}

}  // namespace vobrisk::ui
