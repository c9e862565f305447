#pragma once

namespace veskar {

/// A pair that lets a selector watch two values as one.
template<class A, class B> struct VM2 {
    A a;
    B b;

    bool operator==(const VM2&) const = default;
};

}  // namespace veskar
