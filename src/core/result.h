#pragma once

#include <utility>
#include <variant>

namespace core {

// What a successful operation that has nothing to hand back returns.
struct Done {};

// The outcome of an operation that can fail: its value, or why it failed.
// The core reports every expected failure this way; nothing in it throws
// for bad input.
template <typename Value, typename Error>
class Result {
public:
    Result(Value value) : outcome_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : outcome_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }

    Value& value() { return std::get<0>(outcome_); }
    const Value& value() const { return std::get<0>(outcome_); }
    const Error& error() const { return std::get<1>(outcome_); }

private:
    std::variant<Value, Error> outcome_;
};

}  // namespace core
