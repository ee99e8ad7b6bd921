#pragma once
// The C++20 coroutine library. Some standard libraries (the browser build's) still ship it only as
// <experimental/coroutine>; there its names are brought into std so that code stays standard.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
