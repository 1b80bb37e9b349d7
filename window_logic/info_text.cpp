// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "info_text.h"

namespace kgh {

std::string infoText()
{
    return std::string(kTitle) + " 1.0\rWeb: " + std::string(kMakerWeb) + "\rE-Mail: " + std::string(kMakerEmail);
}

} // namespace kgh
