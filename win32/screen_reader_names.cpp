// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The accessibility service's identifiers defined here, not taken from an import library.
#include <windows.h>

#include <initguid.h>

#include "screen_reader_names.h"

#include <string>

#include "accessible_names.h"
#include "wide_text.h"

namespace kgh::win32 {

// Gives the window and its controls their spoken texts through the accessibility service and
// withdraws them at the end. nameAll obtains the service, and set records the windows that
// accepted a text. The destructor clears those that still exist, then releases the service before
// leaving COM, since the interface must not be used after that.
ScreenReaderNames::~ScreenReaderNames()
{
    if (services_ != nullptr) {
        const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
        for (HWND window : named_) {
            if (IsWindow(window))
                services_->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 2);
        }
        services_->Release();
    }
    if (comStarted_)
        CoUninitialize();
}

void ScreenReaderNames::nameAll(HWND form, const std::vector<std::pair<std::string_view, HWND>> &controls)
{
    if (services_ == nullptr) {
        // The window's thread is a single-threaded apartment, as any window's should be.
        comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&services_)))) {
            // Null is what the other methods test, so a missing service turns naming off without
            // an error.
            services_ = nullptr;
            return;
        }
    }
    set(form, PROPID_ACC_DESCRIPTION, kgh::kFormDescription);
    for (const auto &[name, window] : controls) {
        // A control accessibleText does not know, such as Label1, gets no text here.
        if (const auto text = kgh::accessibleText(name)) {
            set(window, PROPID_ACC_NAME, text->name);
            set(window, PROPID_ACC_DESCRIPTION, text->description);
        }
    }
}

void ScreenReaderNames::nameElapsedTime(HWND label4, std::string_view shown)
{
    // Has an effect only after nameAll has obtained the service.
    if (services_ != nullptr)
        set(label4, PROPID_ACC_NAME, kgh::elapsedTimeName(shown));
}

void ScreenReaderNames::set(HWND window, const MSAAPROPID &property, std::string_view utf8)
{
    const std::wstring text = widen(utf8);
    // Name and description of a window are set in succession, so comparing with the last entry
    // avoids listing it twice in a row.
    if (SUCCEEDED(services_->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                                            text.c_str())) &&
        (named_.empty() || named_.back() != window))
        named_.push_back(window);
}

} // namespace kgh::win32
