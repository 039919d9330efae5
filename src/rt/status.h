#pragma once
// The one way to report an expected failure: a Status is "ok" or a message
// for the user; a Result<T> is a value or such a message.  rt::Error stays
// for programming faults and damaged files met by a reader.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace rt {

class Status {
public:
    Status() = default;  // ok
    static Status ok() { return {}; }
    static Status fail(std::string message) {
        Status s;
        s.failed_ = true;
        s.message_ = std::move(message);
        return s;
    }
    // A failure of a system call: the message, and the system's error
    // number, so that a caller telling it in few words tells the reason
    // alone (systemReason) without taking the message apart.
    static Status fail(std::string message, int errorNumber) {
        Status s = fail(std::move(message));
        s.errorNumber_ = errorNumber;
        return s;
    }

    bool isOk() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    // Empty when ok.
    const std::string& message() const { return message_; }
    // The system's error number of a failed system call; 0 when none.
    int errorNumber() const { return errorNumber_; }

private:
    bool failed_ = false;
    int errorNumber_ = 0;
    std::string message_;
};

template <class T>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Status failure) : v_(std::in_place_index<1>, std::move(failure)) {}
    static Result fail(std::string message) { return Result(Status::fail(std::move(message))); }

    bool isOk() const { return v_.index() == 0; }
    explicit operator bool() const { return isOk(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Empty when ok.
    const std::string& message() const {
        static const std::string none;
        return isOk() ? none : std::get<1>(v_).message();
    }
    Status status() const { return isOk() ? Status::ok() : std::get<1>(v_); }
    std::optional<T> toOptional() const& { return isOk() ? std::optional<T>(value()) : std::nullopt; }

private:
    std::variant<T, Status> v_;
};

}  // namespace rt
