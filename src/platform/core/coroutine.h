#pragma once
// C++20 coroutines under one name. Some C++ libraries (the WebAssembly toolchain's) still
// ship them only as the Coroutines TS; the compiler accepts either, so the TS names are
// brought into std where <coroutine> is missing.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
