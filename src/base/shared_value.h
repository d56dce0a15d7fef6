// An immutable value that copies in constant time: copies share one
// instance. For large parts of records that are copied far more often than
// they change (the body of a link-state advertisement sits in every
// database and every update that carries it). Compares by content.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace qmx {

template <typename T>
class SharedValue {
 public:
  SharedValue() = default;
  template <typename U>
    requires(!std::same_as<std::remove_cvref_t<U>, SharedValue> && std::constructible_from<T, U &&>)
  SharedValue(U&& value)  // NOLINT: converts as the plain value it replaces did
      : value_(std::make_shared<const T>(std::forward<U>(value))) {}

  const T& get() const { return value_ ? *value_ : fallback(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }

  friend bool operator==(const SharedValue& a, const SharedValue& b) {
    return a.value_ == b.value_ || a.get() == b.get();
  }

 private:
  static const T& fallback() {
    static const T value{};
    return value;
  }
  std::shared_ptr<const T> value_;
};

}  // namespace qmx
