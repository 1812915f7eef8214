// Writes the manual pages twinpath(6) and twinpath-lab(1) from the README, so
// the options, script commands, controls and lab commands have one source.
//
//   twinpath_make_manpages README.md OUT_DIR VERSION DATE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives no lines, which main() then reports as missing sections. On
// Linux, getline leaves the "\r" of a CRLF file in place, and trim() takes it off the end.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Text for roff: backslashes doubled, a leading dot or quote kept from being a request,
// `code` in bold.
std::string roff(const std::string& text) {
    // Works one character at a time. Hyphens become \- so that option names print as plain minus
    // signs that can be copied and searched for, and a backslash becomes \e, which prints the
    // escape character itself.
    std::string out;
    bool code = false;
    for (char ch : text) {
        if (ch == '\\') out += "\\e";
        else if (ch == '-') out += "\\-";
        else if (ch == '`') {
            out += code ? "\\fR" : "\\fB";
            code = !code;
        } else out += ch;
    }
    // An unpaired backtick would otherwise leave bold on for the text that follows.
    if (code) out += "\\fR";
    // Tested on the converted text: a line that opens with code already starts with \fB, so it
    // needs no guard. \& has no width and only moves the dot or quote off the first column, where
    // roff looks for requests.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// The lines of the fenced block that follows the first line starting with `first`.
std::vector<std::string> fencedBlock(const std::vector<std::string>& lines, const std::string& first) {
    // The matching line itself is kept as the first entry, which options() relies on. The block
    // ends at the next fence, or at the end of the file if there is none.
    std::vector<std::string> block;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The line after the fence must start with the text, so closing fences and blocks about
        // other things are passed over.
        if (lines[i].rfind("```", 0) != 0 || i + 1 >= lines.size() || lines[i + 1].rfind(first, 0) != 0) continue;
        for (size_t j = i + 1; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j) block.push_back(lines[j]);
        break;
    }
    return block;
}

// The rows of the table whose header line is `header`, as cells.
std::vector<std::vector<std::string>> tableRows(const std::vector<std::string>& lines, const std::string& header) {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (trim(lines[i]) != header) continue;
        // Starts two lines down to skip the header and the dashes under it; the table ends at the
        // first line that doesn't start with a bar.
        for (size_t j = i + 2; j < lines.size() && trim(lines[j]).rfind("|", 0) == 0; ++j) {
            std::vector<std::string> cells;
            std::string row = trim(lines[j]);
            // Cells start after the leading bar, and each is closed by a bar, so text after the
            // last bar is dropped.
            size_t from = 1;
            for (size_t bar; (bar = row.find('|', from)) != std::string::npos; from = bar + 1) {
                // A bar inside `code` belongs to the cell.
                size_t ticks = 0;
                for (size_t k = from; k < bar; ++k) ticks += row[k] == '`';
                // An odd number of backticks before the bar means it lies inside code. In "| `a|b`
                // | x |" the bar at 4 follows one backtick, so the search goes on from the closing
                // one at 6 to the bar at 8, giving the cells "`a|b`" and "x".
                if (ticks % 2) {
                    size_t close = row.find('`', bar);
                    if (close == std::string::npos) break;
                    bar = row.find('|', close);
                    if (bar == std::string::npos) break;
                }
                cells.push_back(trim(row.substr(from, bar - from)));
            }
            rows.push_back(cells);
        }
        break;
    }
    return rows;
}

// "  --opt ARG   what it does" lines, with more-indented lines carrying on the one before.
void options(std::ostream& out, const std::vector<std::string>& block) {
    bool open = false;
    // Starts at 1 because entry 0 is the usage line that fencedBlock() matched.
    for (size_t i = 1; i < block.size(); ++i) {
        std::string t = trim(block[i]);
        if (t.rfind("-", 0) == 0) {
            // Two spaces end the name, so an argument one space away stays with it: "--opt ARG
            // what it does" splits at 9 into "--opt ARG" and "what it does".
            size_t gap = t.find("  ");
            std::string name = gap == std::string::npos ? t : t.substr(0, gap);
            std::string what = gap == std::string::npos ? "" : trim(t.substr(gap));
            out << ".TP\n" << "\\fB" << roff(name) << "\\fR\n";
            if (!what.empty()) out << roff(what) << "\n";
            // Lines before the first option are dropped. After it, any line that isn't blank and
            // doesn't start with "-" carries on the description; its indent isn't checked, so a
            // wrapped line must not begin with a dash.
            open = true;
        } else if (open && !t.empty()) {
            out << roff(t) << "\n";
        }
    }
}

// .TP takes the next line as the tag and what follows as its indented text: here the first cell,
// then the second. Further cells are ignored.
void definitions(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    for (const auto& cells : rows) {
        if (cells.size() < 2) continue;
        out << ".TP\n" << roff(cells[0]) << "\n" << roff(cells[1]) << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: twinpath_make_manpages README.md OUT_DIR VERSION DATE\n";
        return 2;
    }
    std::vector<std::string> readme = readLines(argv[1]);
    const std::string dir = argv[2], version = argv[3], date = argv[4];
    // These strings must match the README's wording, so changing a table header or usage line
    // there means changing it here too.
    std::vector<std::string> opts = fencedBlock(readme, "twinpath [options]");
    std::vector<std::string> lab = fencedBlock(readme, "build/twinpath-lab ");
    auto script = tableRows(readme, "| command | what it does |");
    auto controls = tableRows(readme, "| | mouse / touch | keyboard | gamepad |");
    // Checked before either page is opened, so a README that lacks a section leaves existing pages
    // as they were.
    if (opts.empty() || lab.empty() || script.empty() || controls.empty()) {
        std::cerr << "twinpath_make_manpages: " << argv[1]
                  << " lacks the option list, the lab commands, the script commands or the controls\n";
        return 1;
    }

    // The output directory must already exist: ofstream creates the file but not its folder.
    std::ofstream game(dir + "/twinpath.6");
    game << ".TH TWINPATH 6 \"" << date << "\" \"twinpath " << version << "\" \"Games\"\n"
         << ".SH NAME\ntwinpath \\- a portrait tile-matching puzzle game\n"
         << ".SH SYNOPSIS\n.B twinpath\n[\\fIoptions\\fR]\n"
         << ".SH DESCRIPTION\n"
         << "Tap two creatures of the same kind: when a path of at most two turns through empty cells joins them, "
            "they go. 300 levels, a 720\\-second timer per level, boards that shift after removals, hints and "
            "shuffles, energy, save and continue, and a level list with stars and locks.\n"
         << ".SH OPTIONS\n";
    options(game, opts);
    game << ".SH CONTROLS\n";
    for (const auto& cells : controls) {
        if (cells.size() < 4) continue;
        // Joins the ways that are filled in, with "; " only between them: cells "Pick", "tap", ""
        // and "A" give "pointer: tap; gamepad: A" under the tag "Pick".
        std::string how;
        const char* kinds[] = {"pointer: ", "keyboard: ", "gamepad: "};
        for (size_t k = 1; k < 4; ++k)
            if (!cells[k].empty()) how += (how.empty() ? "" : "; ") + std::string(kinds[k - 1]) + cells[k];
        game << ".TP\n" << roff(cells[0]) << "\n" << roff(how) << "\n";
    }
    // Fixed text is already roff, so it is written directly; passing it through roff() would
    // escape its font changes.
    game << ".SH SCRIPTS\nWith \\fB\\-\\-script\\fR \\fIFILE\\fR the game plays the commands in FILE, one a line; "
            "\\fB#\\fR starts a comment.\n";
    definitions(game, script);
    game << ".SH EXIT STATUS\n0 on a normal end; 1 when the display, the assets or a screenshot fail; "
            "2 for a bad option, value or script line.\n"
         << ".SH FILES\n.TP\n\\fI$XDG_DATA_HOME/twinpath\\fR\nthe player's progress (\\fIprefs.sqlite3\\fR) and the "
            "local analytics record, unless \\fB\\-\\-data\\-dir\\fR says otherwise.\n"
         << ".SH SEE ALSO\n.BR twinpath\\-lab (1)\n";

    std::ofstream tool(dir + "/twinpath-lab.1");
    tool << ".TH TWINPATH\\-LAB 1 \"" << date << "\" \"twinpath " << version << "\" \"User Commands\"\n"
         << ".SH NAME\ntwinpath\\-lab \\- questions about the game's data and rules, answered without a window\n"
         << ".SH SYNOPSIS\n.B twinpath\\-lab\n\\fIcommand\\fR [\\fIarguments\\fR]\n"
         << ".SH DESCRIPTION\nEach command prints one JSON object on standard output (one line per level or "
            "happening for play and ads); bad input exits with status 2 and one line on standard error. "
            "\\fBtwinpath\\-lab\\fR \\fIcommand\\fR \\fB\\-\\-help\\fR gives a command's own options.\n"
         << ".SH COMMANDS\n";
    for (const std::string& line : lab) {
        std::string t = trim(line);
        const std::string prefix = "build/twinpath-lab ";
        // Other lines in the block, such as blank ones, are not commands and are left out.
        if (t.rfind(prefix, 0) != 0) continue;
        t = t.substr(prefix.size());
        size_t hash = t.find('#');
        // The first "#" parts the command from its description, and without one substr(0, npos)
        // keeps the whole line as the command.
        std::string use = trim(t.substr(0, hash)), what = hash == std::string::npos ? "" : trim(t.substr(hash + 1));
        tool << ".TP\n\\fB" << roff(use) << "\\fR\n" << roff(what) << "\n";
    }
    tool << ".SH SEE ALSO\n.BR twinpath (6)\n";
    // A stream that failed to open stays failed through every later write, so one test here serves
    // for both pages.
    if (!game || !tool) {
        std::cerr << "twinpath_make_manpages: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
