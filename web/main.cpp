// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// kleingeldhof as a web page: the window's controls in the page, the program on its thread.

#include "web_window.h"

int main()
{
    // Lives as long as the page; its loop never returns.
    static kgh::web::WebWindow window;
    window.run();
}
