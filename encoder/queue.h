// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded queue between the stages of the encoding pipeline. Close() lets
// the consumer drain what is left; Abort() makes every waiting call return.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quillonavs {

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}

  // False when the queue was aborted or closed (the item is dropped).
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [&] { return aborted_ || closed_ || items_.size() < capacity_; });
    if (aborted_ || closed_) return false;
    items_.push_back(std::move(item));
    not_empty_.notify_one();
    return true;
  }

  // False at the end (closed and empty) or when aborted.
  bool Pop(T* item) {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return aborted_ || closed_ || !items_.empty(); });
    return TakeLocked(item);
  }

  enum class Wait { kItem, kTimeout, kEnd };
  Wait PopFor(T* item, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!not_empty_.wait_for(lock, timeout,
                             [&] { return aborted_ || closed_ || !items_.empty(); })) {
      return Wait::kTimeout;
    }
    return TakeLocked(item) ? Wait::kItem : Wait::kEnd;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    not_empty_.notify_all();
    not_full_.notify_all();
  }

  void Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    items_.clear();
    not_empty_.notify_all();
    not_full_.notify_all();
  }

 private:
  bool TakeLocked(T* item) {
    if (aborted_ || items_.empty()) return false;
    *item = std::move(items_.front());
    items_.pop_front();
    not_full_.notify_one();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::deque<T> items_;
  size_t capacity_;
  bool closed_ = false;
  bool aborted_ = false;
};

}  // namespace quillonavs
