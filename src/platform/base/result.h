#pragma once
// What can fail when the engine loads, parses or reads: an Error with a kind the caller
// may act on and the message the log and the player see, or the value itself.
//
//   Result<std::unique_ptr<Bundle>> opened = Bundle::open(path);
//   if (!opened) log::warning(opened.error().message);
//   else use(**opened);
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/base/assert.h"

namespace platform {

enum class ErrorKind {
    Io,       // a file or archive cannot be opened or read
    BadData,  // the bytes are there but malformed, hostile or over a limit
    NotFound  // what was asked for is not in it
};

struct Error {
    ErrorKind kind = ErrorKind::BadData;
    std::string message;  // names the file and what is wrong with it
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        WOBBLE_ASSERT(ok(), "the value of a failed result");
        return std::get<0>(state_);
    }
    const T& value() const& {
        WOBBLE_ASSERT(ok(), "the value of a failed result");
        return std::get<0>(state_);
    }
    T&& value() && {
        WOBBLE_ASSERT(ok(), "the value of a failed result");
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const {
        WOBBLE_ASSERT(!ok(), "the error of a result that holds a value");
        return std::get<1>(state_);
    }

private:
    std::variant<T, Error> state_;
};

// Success with nothing to hand back, or the error.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        WOBBLE_ASSERT(error_, "the error of a result that succeeded");
        return *error_;
    }

private:
    std::optional<Error> error_;
};

}  // namespace platform
