#pragma once
// Which plural form of a translated text goes with a number, from the
// "Plural-Forms" line of a catalogue's header: "nplurals=3; plural=(n%10==1 &&
// n%100!=11 ? 0 : ...);". The expression is C-like over n: ?:, ||, &&, ==, !=,
// <, >, <=, >=, +, -, *, /, %, !, parentheses and integers. A header without a
// rule, or one that does not parse, gives English's rule (nplurals=2;
// plural=n != 1).
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class PluralRule {
public:
    // English: one form for 1, the other for every other number.
    PluralRule();

    // The rule a header names; English's when it names none or a bad one.
    // `ok`, when given, says whether the header's own rule was taken.
    static PluralRule fromHeader(std::string_view header, bool* ok = nullptr);

    // The index of the form for `n`, always below count().
    unsigned long index(unsigned long n) const;
    // How many forms a translated text has.
    unsigned long count() const { return _count; }

    enum class Op { Number, N, Not, Mul, Div, Mod, Add, Sub, Less, Greater, LessEq, GreaterEq, Eq, NotEq, And, Or, Pick };
    struct Node {
        Op op;
        unsigned long value; // a Number's
        int a, b, c;         // operands, as indices into the nodes
    };

private:
    unsigned long eval(int node, unsigned long n) const;

    std::vector<Node> _nodes; // the root last
    unsigned long _count = 2;
};

} // namespace engine
