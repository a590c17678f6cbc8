#pragma once
// A field that a copy of its owner does not inherit: the copy starts from the default
// value. Lets components keep defaulted copy constructors (templates are cloned by copy)
// while caches, ownership flags and running state stay with the original.
#include <utility>

template <class T>
class NotCopied {
 public:
  NotCopied() = default;
  NotCopied(T value) : value_(std::move(value)) {}
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
  NotCopied(NotCopied&&) = default;
  NotCopied& operator=(NotCopied&&) = default;
  NotCopied& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }

 private:
  T value_{};
};
