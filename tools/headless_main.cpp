// kleingeldhof-headless: plays the window's part from a script on standard input.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "headless_window.h"
#include "script.h"

namespace {

constexpr std::string_view kUsage =
    "usage: kleingeldhof-headless [--clock fixed|real] [--gate-ms N] [--quiet] < SCRIPT\n";

std::optional<kgh::headless::Options> parseOptions(int argc, char **argv)
{
    kgh::headless::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--clock" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "fixed" && value != "real")
                return std::nullopt;
            options.realClock = value == "real";
        } else if (arg == "--gate-ms" && hasValue) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.gateMs);
            if (error != std::errc() || end != value.data() + value.size() || options.gateMs < 0)
                return std::nullopt;
        } else if (arg == "--plain") {
            // The reference enumerator, one way at a time; for comparisons and measurements.
            options.run.enumerator = kgh::Enumerator::Plain;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    std::vector<kgh::headless::ScriptLine> script;
    try {
        script = kgh::headless::readScript(std::cin);
    } catch (const kgh::headless::ScriptError &e) {
        std::fprintf(stderr, "kleingeldhof-headless: %s\n", e.what());
        return 2;
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    kgh::headless::HeadlessWindow window(*options, stdout);
    window.run(script);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
