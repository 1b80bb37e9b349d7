// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>

namespace kgh {

// An array left uninitialised; a library without make_unique_for_overwrite (emscripten's) gets
// the same from new without an initialiser.
template <typename T>
std::unique_ptr<T[]> uninitialisedArray(size_t size)
{
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(size);
#else
    return std::unique_ptr<T[]>(new T[size]);
#endif
}

} // namespace kgh
