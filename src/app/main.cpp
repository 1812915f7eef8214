/*
 * Turns the command line into options and runs the app, or prints the parse error and returns 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "twinpath: " << parsed.error << "\n";
        return 2;
    }
    return app::runApp(parsed.options);
}
