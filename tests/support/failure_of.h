#pragma once
// What a failed call said, or "" when it succeeded: a test compares it with the reason it expects.
#include <string>

#include "platform/base/result.h"

namespace testsupport {

template <class T>
std::string failureOf(const platform::Result<T>& result) {
    return result ? std::string() : result.error().message;
}

}  // namespace testsupport
