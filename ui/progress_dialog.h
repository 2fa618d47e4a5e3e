// SPDX-License-Identifier: GPL-3.0-or-later
// The one modeless progress dialog of the jobs: the status text, the bar and
// Cancel. Enter does nothing; Escape, the close box and Cancel ask to stop.
#pragma once

#include <QDialog>
#include <functional>

#include "jobs/job_ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vobrisk::ui {

class CProgressDialog : public QDialog, public jobs::ProgressView {
  Q_OBJECT

 public:
  // Created hidden; `owner` is the main window.
  explicit CProgressDialog(QWidget* owner);
  ~CProgressDialog() override;

  // What Cancel, Escape and the close box call.
  void SetCancelHandler(std::function<void()> handler) { cancel_handler_ = std::move(handler); }

  // Centres the dialog on the screen it will appear on.
  void CentreOnScreen();

  // jobs::ProgressView
  void SetCaption(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetDetailText(const std::string& text) override;
  void SetRange(int low, int high) override;
  void SetPosition(int position) override;
  void Show() override;
  void Hide() override;
  void Repaint() override;

  QLabel* status() const { return status_; }
  QLabel* detail() const { return detail_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* cancel_button() const { return cancel_; }
  int cancel_requests() const { return cancel_requests_; }

 public slots:
  void accept() override;  // Enter: nothing
  void reject() override;  // Escape: the stop request

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RequestCancel();

  QLabel* status_ = nullptr;
  QLabel* detail_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::function<void()> cancel_handler_;
  int cancel_requests_ = 0;
};

}  // namespace vobrisk::ui
