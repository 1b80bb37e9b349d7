// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "device_size.h"

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace kgh::app {
namespace {

// Left, right, top and bottom of the frame in device pixels; zero before the window manager
// has framed the window.
std::array<uint32_t, 4> frameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    // Stays all zeros on each early exit, so the caller then takes the outer size as the client
    // size.
    std::array<uint32_t, 4> extents{};
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    // The 1 asks only for an existing atom: if nobody has made the name known to the server, the
    // reply is XCB_ATOM_NONE. Replies are malloc'ed by xcb, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return extents;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // A property that is not set comes back with format 0; four 32-bit values make exactly 16
    // bytes.
    if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 16) {
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
        std::copy(values, values + 4, extents.begin());
    }
    return extents;
}

// Qt asks the window manager for sizes in steps of the scale factor rounded (2 at 1.5 and at 2),
// which rules out half the sizes the rule gives: the window asks for steps of one pixel.
void allowEverySize(xcb_connection_t *connection, xcb_window_t window)
{
    constexpr uint32_t kResizeIncrement = 1u << 6; // PResizeInc of WM_SIZE_HINTS
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> hints(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr),
        &std::free);
    // The flags are the first 32-bit word, so fewer than 4 bytes leave nothing to test.
    if (!hints || hints->format != 32 || xcb_get_property_value_length(hints.get()) < 4)
        return;
    // Bytes to 32-bit words: 72 bytes give 18. The property is written back at the length it was
    // read.
    const auto length = static_cast<uint32_t>(xcb_get_property_value_length(hints.get())) / 4;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(hints.get()));
    if ((values[0] & kResizeIncrement) == 0)
        return;
    std::vector<uint32_t> changed(values, values + length);
    // Only the flag goes; the step values stay in place but no longer count.
    changed[0] &= ~kResizeIncrement;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        length, changed.data());
}

} // namespace

// True means the requests were sent, not that the window manager has granted the size.
bool setOuterDeviceSize(QWidget &window, int width, int height)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::array<uint32_t, 4> frame = frameExtents(connection, id);
    // Comes before the resize request, which the window manager could otherwise round to the old
    // steps.
    allowEverySize(connection, id);
    uint16_t mask = 0;
    std::array<uint32_t, 2> values{};
    // The server reads the values packed in the order of the mask bits, width before height; a
    // height alone goes into values[0].
    size_t count = 0;
    if (width > 0) {
        mask |= XCB_CONFIG_WINDOW_WIDTH;
        // Reckoned in 64 bits, so a frame wider than the request gives 1 instead of wrapping
        // round: 310 with borders of 4 and 4 gives 302, 5 gives 1. X11 refuses a size of 0.
        values[count++] = static_cast<uint32_t>(std::max<int64_t>(1, int64_t{width} - frame[0] - frame[1]));
    }
    if (height > 0) {
        mask |= XCB_CONFIG_WINDOW_HEIGHT;
        values[count++] = static_cast<uint32_t>(std::max<int64_t>(1, int64_t{height} - frame[2] - frame[3]));
    }
    xcb_configure_window(connection, id, mask, values.data());
    // xcb only queues requests; without the flush they could wait until something else is sent.
    xcb_flush(connection);
    return true;
}

} // namespace kgh::app
