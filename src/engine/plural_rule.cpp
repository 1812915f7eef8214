/*
 * Reads the plural expression of a catalogue header and evaluates it for a number. The header's
 * fields are cut out as views, a recursive-descent parser turns the expression into a flat vector
 * of nodes, and evaluation walks that vector from its last node. Nodes refer to their operands by
 * index, with -1 for an unused one, so a rule can be copied or moved without fixing up links. When
 * a step of the reading fails, the built-in English rule is returned instead.
 */
#include "engine/plural_rule.h"

#include <cctype>
#include <optional>
#include <string>

namespace engine {

namespace {

// The longest expression and the deepest nesting read; real rules are far
// shorter, and the bound keeps a hostile header from exhausting the stack.
constexpr size_t kMaxExpression = 1024;
// Parentheses, ternary branches and '!' each add one to the depth. A chain such as n+n+n is parsed
// in a loop and is not counted, yet its tree is as deep as it has operators, so kMaxExpression is
// what bounds the recursion of eval() there.
constexpr int kMaxDepth = 64;

class Parser {
public:
    Parser(std::string_view text, std::vector<PluralRule::Node>& nodes) : _text(text), _nodes(nodes) {}

    // The whole text as one expression, or nothing.
    std::optional<int> parse() {
        std::optional<int> root = ternary(0);
        skipSpace();
        // Text left over after a complete expression, as in "n 1", makes the whole rule fail.
        if (!root || _pos != _text.size()) return std::nullopt;
        return root;
    }

private:
    using Op = PluralRule::Op;

    void skipSpace() {
        while (_pos < _text.size() && std::isspace(static_cast<unsigned char>(_text[_pos]))) ++_pos;
    }
    // Leading space stays consumed even when the token does not match, so callers can try one
    // token after another. _pos never passes the end of the text, which substr() relies on.
    bool take(std::string_view token) {
        skipSpace();
        if (_text.substr(_pos, token.size()) != token) return false;
        _pos += token.size();
        return true;
    }
    // A one-letter operator that is not the start of a two-letter one.
    bool takeSingle(char c, std::string_view unlessFollowedBy) {
        skipSpace();
        if (_pos >= _text.size() || _text[_pos] != c) return false;
        if (_pos + 1 < _text.size() && unlessFollowedBy.find(_text[_pos + 1]) != std::string_view::npos) return false;
        ++_pos;
        return true;
    }
    int add(Op op, int a = -1, int b = -1, int c = -1, unsigned long value = 0) {
        _nodes.push_back({op, value, a, b, c});
        return static_cast<int>(_nodes.size()) - 1;
    }

    // Both branches call back into this method, so "a ? 0 : b ? 1 : 2" groups to the right as in
    // C. For "n==1 ? 0 : 1" the nodes are N, 1, Eq(0,1), 0, 1 and Pick(2,3,4), with the root at
    // index 5.
    std::optional<int> ternary(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        std::optional<int> cond = binary(0, depth);
        if (!cond || !take("?")) return cond;
        std::optional<int> yes = ternary(depth + 1);
        if (!yes || !take(":")) return std::nullopt;
        std::optional<int> no = ternary(depth + 1);
        if (!no) return std::nullopt;
        return add(Op::Pick, *cond, *yes, *no);
    }

    // Binary operators by level, loosest first.
    std::optional<int> binary(int level, int depth) {
        if (level == 6) return unary(depth);
        std::optional<int> left = binary(level + 1, depth);
        while (left) {
            std::optional<Op> op = binaryOp(level);
            if (!op) return left;
            std::optional<int> right = binary(level + 1, depth);
            if (!right) return std::nullopt;
            // The result so far becomes the left operand of the next operator, so n-2-1 is read as
            // (n-2)-1.
            left = add(*op, *left, *right);
        }
        return left;
    }
    std::optional<Op> binaryOp(int level) {
        switch (level) {
        case 0: if (take("||")) return Op::Or; break;
        case 1: if (take("&&")) return Op::And; break;
        case 2:
            if (take("==")) return Op::Eq;
            if (take("!=")) return Op::NotEq;
            break;
        case 3:
            if (take("<=")) return Op::LessEq;
            if (take(">=")) return Op::GreaterEq;
            if (takeSingle('<', "=")) return Op::Less;
            if (takeSingle('>', "=")) return Op::Greater;
            break;
        case 4:
            if (take("+")) return Op::Add;
            if (take("-")) return Op::Sub;
            break;
        case 5:
            if (take("*")) return Op::Mul;
            if (take("/")) return Op::Div;
            if (take("%")) return Op::Mod;
            break;
        }
        return std::nullopt;
    }

    std::optional<int> unary(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        // The operand is another unary, not a whole comparison, so "!n==1" means (!n)==1.
        if (takeSingle('!', "=")) {
            std::optional<int> operand = unary(depth + 1);
            if (!operand) return std::nullopt;
            return add(Op::Not, *operand);
        }
        return primary(depth);
    }

    std::optional<int> primary(int depth) {
        skipSpace();
        if (take("(")) {
            std::optional<int> inner = ternary(depth + 1);
            if (!inner || !take(")")) return std::nullopt;
            // Parentheses add no node of their own; the inner root is passed up and is still the
            // last node added.
            return inner;
        }
        if (take("n")) return add(Op::N);
        if (_pos < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
            unsigned long value = 0;
            while (_pos < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
                // Tested before the multiplication, so the largest number accepted is 1000000009,
                // which fits even a 32-bit unsigned long.
                if (value > 100000000UL) return std::nullopt; // no rule needs a number this large
                value = value * 10 + static_cast<unsigned long>(_text[_pos++] - '0');
            }
            return add(Op::Number, -1, -1, -1, value);
        }
        return std::nullopt;
    }

    std::string_view _text;
    size_t _pos = 0;
    std::vector<PluralRule::Node>& _nodes;
};

// The value of `key=` up to the next ';' in `line`, or nothing.
std::optional<std::string_view> field(std::string_view line, std::string_view key) {
    size_t at = 0;
    while ((at = line.find(key, at)) != std::string_view::npos) {
        // A whole word: "plural=" must not match inside "nplurals=".
        bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == ';' || line[at - 1] == '\t';
        size_t value = at + key.size();
        while (value < line.size() && line[value] == ' ') ++value;
        if (starts && value < line.size() && line[value] == '=') {
            // The last field may lack its ';' and then runs to the end of the line. The result is
            // a view into the header's text, not a copy.
            size_t end = line.find(';', value + 1);
            return line.substr(value + 1, end == std::string_view::npos ? std::string_view::npos : end - value - 1);
        }
        at += key.size();
    }
    return std::nullopt;
}

} // namespace

PluralRule::PluralRule() {
    // n != 1
    _nodes = {{Op::N, 0, -1, -1, -1}, {Op::Number, 1, -1, -1, -1}, {Op::NotEq, 0, 0, 1, -1}};
}

PluralRule PluralRule::fromHeader(std::string_view header, bool* ok) {
    // Set first, so each early return below reports failure without doing anything more.
    if (ok) *ok = false;
    PluralRule rule;
    std::string_view line;
    for (size_t start = 0; start < header.size();) {
        size_t end = header.find('\n', start);
        std::string_view candidate = header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (candidate.substr(0, 13) == "Plural-Forms:") {
            line = candidate.substr(13);
            break;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::optional<std::string_view> count = field(line, "nplurals");
    std::optional<std::string_view> expression = field(line, "plural");
    if (!count || !expression || expression->size() > kMaxExpression) return rule;

    unsigned long forms = 0;
    bool digits = false;
    for (char c : *count) {
        if (c == ' ') continue;
        // The bound is tested before another digit is added, so a long run of digits cannot
        // overflow; a value such as 101 is turned away after the loop.
        if (!std::isdigit(static_cast<unsigned char>(c)) || forms > 100) return rule;
        forms = forms * 10 + static_cast<unsigned long>(c - '0');
        digits = true;
    }
    if (!digits || forms < 1 || forms > 100) return rule;

    PluralRule parsed;
    parsed._nodes.clear();
    Parser parser(*expression, parsed._nodes);
    std::optional<int> root = parser.parse();
    // The root is the last node added, since every node is added after its operands.
    if (!root || *root != static_cast<int>(parsed._nodes.size()) - 1) return rule;
    parsed._count = forms;
    if (ok) *ok = true;
    return parsed;
}

unsigned long PluralRule::index(unsigned long n) const {
    unsigned long form = eval(static_cast<int>(_nodes.size()) - 1, n);
    // An expression may yield more than the header's count: with nplurals=2, a result of 2 falls
    // back to form 0.
    return form < _count ? form : 0;
}

// Pick, And and Or evaluate only the operands they need, as in C. The arithmetic is unsigned, so
// n-2 for n=1 wraps to a very large number.
unsigned long PluralRule::eval(int node, unsigned long n) const {
    const Node& x = _nodes[static_cast<size_t>(node)];
    switch (x.op) {
    case Op::Number: return x.value;
    case Op::N: return n;
    case Op::Not: return !eval(x.a, n);
    case Op::Pick: return eval(x.a, n) ? eval(x.b, n) : eval(x.c, n);
    case Op::And: return eval(x.a, n) && eval(x.b, n);
    case Op::Or: return eval(x.a, n) || eval(x.b, n);
    default: break;
    }
    // Number, N and Not must have returned by now: their unused operands are -1, which is no index
    // into the nodes.
    unsigned long a = eval(x.a, n), b = eval(x.b, n);
    switch (x.op) {
    case Op::Mul: return a * b;
    // Division and remainder by zero give 0 here, since in C++ they are undefined and the divisor
    // may depend on n.
    case Op::Div: return b ? a / b : 0;
    case Op::Mod: return b ? a % b : 0;
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Less: return a < b;
    case Op::Greater: return a > b;
    case Op::LessEq: return a <= b;
    case Op::GreaterEq: return a >= b;
    case Op::Eq: return a == b;
    case Op::NotEq: return a != b;
    default: return 0;
    }
}

} // namespace engine
