// The manual pages come from the README's lists: they render without a
// warning and name every option the program knows and every lab command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/options.h"

namespace {

struct Rendered {
    std::string text, warnings;
    // Stays -1 when popen cannot start the command, so the tests' check for 0 fails then too.
    int status = -1;
};

Rendered render(const std::string& page) {
    Rendered r;
    std::string errors = ::testing::TempDir() + "man-warnings.txt";
    // The fixed width keeps the layout independent of the terminal, and the empty
    // MAN_KEEP_FORMATTING overrides an inherited value that would leave formatting codes among the
    // words. Standard error goes to its own file so that warnings never mix with the page's text.
    std::string cmd = "MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l '" + page + "' 2>'" + errors + "'";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.text.append(buf, n);
        r.status = pclose(p);
    }
    // Read only after pclose has waited for the command, when the warnings are complete. The shell
    // empties the file on each run, so a second page does not inherit the first one's warnings.
    if (FILE* f = fopen(errors.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) r.warnings.append(buf, n);
        fclose(f);
    }
    return r;
}

// Man pages may break a long word with a hyphen; read them joined up again.
std::string joined(std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || s[i] == ' ') {
            // A run of spaces and line breaks becomes one space, so "deal", a line break, three
            // spaces and "--level" read "deal --level", and phrases are found wherever the page
            // wraps or pads them.
            if (out.empty() || out.back() != ' ') out += ' ';
            continue;
        }
        out += s[i];
    }
    return out;
}

TEST(ManualPages, RenderWithoutWarningsAndListEveryOptionAndCommand) {
    Rendered game = render(std::string(TWINPATH_MAN_DIR) + "/twinpath.6");
    ASSERT_EQ(game.status, 0) << game.warnings;
    EXPECT_EQ(game.warnings, "");
    const std::string gameText = joined(game.text);
    // Every option of the short help is in the page.
    const std::string usage = app::usageText();
    size_t options = 0;
    for (size_t at = usage.find("  --"); at != std::string::npos; at = usage.find("  --", at + 1)) {
        // The name starts after the two spaces and ends before the next space or line break: "
        // --name X" gives "--name".
        std::string option = usage.substr(at + 2, usage.find_first_of(" \n", at + 2) - at - 2);
        EXPECT_NE(gameText.find(option), std::string::npos) << option << " is missing from twinpath(6)";
        ++options;
    }
    // Keeps the loop from passing without checking anything, should the usage text no longer
    // indent its options by two spaces.
    EXPECT_GT(options, 10u);
    for (const char* section : {"OPTIONS", "CONTROLS", "SCRIPTS", "FILES", "SEE ALSO"})
        EXPECT_NE(gameText.find(section), std::string::npos) << section;
    for (const char* script : {"tap X Y", "button NAME", "screenshot FILE"})
        EXPECT_NE(gameText.find(script), std::string::npos) << script;

    Rendered lab = render(std::string(TWINPATH_MAN_DIR) + "/twinpath-lab.1");
    ASSERT_EQ(lab.status, 0) << lab.warnings;
    EXPECT_EQ(lab.warnings, "");
    const std::string labText = joined(lab.text);
    for (const char* command : {"prefs", "deal --level", "moves", "path", "level 120", "shift", "play --level", "ads",
                                "difficulty --levels"})
        EXPECT_NE(labText.find(command), std::string::npos) << command << " is missing from twinpath-lab(1)";
}

} // namespace
