#include "gfx/input.h"

#include <vector>

namespace gfx {

Slot& Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        if (disconnect_) {
            disconnect_();
        }
        disconnect_ = std::move(other.disconnect_);
        other.disconnect_ = nullptr;
    }
    return *this;
}

Slot::~Slot() {
    if (disconnect_) {
        disconnect_();
    }
}

Slot InputSignal::connect(Handler handler) {
    handlers_->push_back(std::move(handler));
    auto position = std::prev(handlers_->end());
    // A weak reference: a slot may outlive the device whose signal it joined.
    std::weak_ptr<Handlers> list = handlers_;
    return Slot([list, position] {
        if (auto handlers = list.lock()) {
            handlers->erase(position);
        }
    });
}

void InputSignal::emit(const InputEvent& event) const {
    // Walks a snapshot so that a handler may connect or disconnect handlers
    // (its own included) without invalidating the walk; a change made during
    // an emission takes effect from the next one.
    const std::vector<Handler> snapshot(handlers_->begin(), handlers_->end());
    for (const Handler& handler : snapshot) {
        handler(event);
    }
}

}  // namespace gfx
