#pragma once
// Synchronous multicast events with RAII subscriptions.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rf {

/// Ends a subscription when destroyed (or on reset()).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      cancel_ = std::exchange(o.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (cancel_) std::exchange(cancel_, {})();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    for (auto& s : *slots_) s->alive = false;
  }

  /// Handlers added while the event is being raised are first called on the next raise.
  [[nodiscard]] Subscription subscribe(Handler h) {
    auto slot = std::make_shared<Slot>(Slot{std::move(h), true});
    slots_->push_back(slot);
    std::weak_ptr<List> list = slots_;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([list, weakSlot] {
      auto s = weakSlot.lock();
      if (!s) return;
      s->alive = false;
      if (auto l = list.lock()) {
        std::erase_if(*l, [&](const std::shared_ptr<Slot>& p) { return p == s; });
      }
    });
  }

  /// Calls every live handler in subscription order. Removing any handler meanwhile is safe.
  void operator()(Args... args) const {
    auto snapshot = *slots_;  // shared_ptrs keep each slot alive through its call
    for (auto& s : snapshot) {
      if (s->alive) s->handler(args...);
    }
  }
  void raise(Args... args) const { (*this)(args...); }

  size_t handlerCount() const { return slots_->size(); }

 private:
  struct Slot {
    Handler handler;
    bool alive;
  };
  using List = std::vector<std::shared_ptr<Slot>>;
  std::shared_ptr<List> slots_ = std::make_shared<List>();
};

}  // namespace rf
