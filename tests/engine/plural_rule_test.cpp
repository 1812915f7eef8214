/*
 * Checks that PluralRule reads the Plural-Forms line of a translation header and picks the form
 * for a number. Valid expressions are compared with the same rule compiled as C++, and header
 * problems must lead to the English rule. fromHeader reports through its flag whether the header
 * was usable, but returns a working rule either way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/plural_rule.h"

using engine::PluralRule;

namespace {

// Each rule, written as C, against the same rule computed here, for every n
// up to a few hundred and some large ones.
TEST(PluralRule, EvaluatesTheExpressionAsCWould) {
    struct Case {
        std::string expression;
        unsigned long forms;
        std::function<unsigned long(unsigned long)> expected;
    };
    // The arithmetic case shows order within a level: 10 / 5 % 3 is 2, so n = 1 gives (1 + 6 - 2)
    // % 4 = 1. Taken from the right it would be 10 / 2 = 5, and the result 2.
    const std::vector<Case> cases = {
        {"n != 1", 2, [](unsigned long n) { return n != 1 ? 1ul : 0ul; }},
        {"(n > 1)", 2, [](unsigned long n) { return n > 1 ? 1ul : 0ul; }},
        {"0", 1, [](unsigned long) { return 0ul; }},
        // Russian: right-nested ?:, && binding tighter than ||.
        {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)", 3,
         [](unsigned long n) {
             // For example 21 gives 0 and 22 gives 1, but 12 gives 2, because its last two digits
             // lie between 10 and 19.
             return n % 10 == 1 && n % 100 != 11 ? 0ul
                    : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1ul
                                                                                     : 2ul;
         }},
        // Arabic's six forms.
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", 6,
         [](unsigned long n) {
             // For example 103 gives 3, 111 gives 4, and 100 gives 5, as its last two digits are
             // below 3.
             return n == 0 ? 0ul : n == 1 ? 1ul : n == 2 ? 2ul : n % 100 >= 3 && n % 100 <= 10 ? 3ul : n % 100 >= 11 ? 4ul : 5ul;
         }},
        // Precedence of the arithmetic, left to right within a level, and !.
        {"(n + 2 * 3 - 10 / 5 % 3) % 4", 4, [](unsigned long n) { return (n + 2 * 3 - 10 / 5 % 3) % 4; }},
        {"!(n < 5) + !n", 3, [](unsigned long n) { return (n < 5 ? 0ul : 1ul) + (n ? 0ul : 1ul); }},
        {"n <= 3 ? n >= 2 : 2", 3, [](unsigned long n) { return n <= 3 ? (n >= 2 ? 1ul : 0ul) : 2ul; }},
    };
    std::vector<unsigned long> numbers;
    // Goes through the last two digits three times, which is what the rules with n % 100 depend
    // on.
    for (unsigned long n = 0; n <= 300; ++n) numbers.push_back(n);
    for (unsigned long n : {1001ul, 1000000ul, 4294967295ul}) numbers.push_back(n);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expression);
        bool ok = false;
        PluralRule rule = PluralRule::fromHeader(
            "Language: xx\nPlural-Forms: nplurals=" + std::to_string(k.forms) + "; plural=" + k.expression + ";\n", &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(rule.count(), k.forms);
        for (unsigned long n : numbers) ASSERT_EQ(rule.index(n), k.expected(n)) << "n = " << n;
    }
}

TEST(PluralRule, NeverNamesAFormPastItsCountNorDividesByZero) {
    bool ok = false;
    // n - n is zero for each n, and n - 3 is zero at n = 3, so both % and / meet a zero divisor.
    // The added 5 aims past the two forms, yet the index must stay below 2.
    PluralRule rule = PluralRule::fromHeader("Plural-Forms: nplurals=2; plural=n % (n - n) + 10 / (n - 3) + 5;", &ok);
    ASSERT_TRUE(ok);
    for (unsigned long n = 0; n < 20; ++n) EXPECT_LT(rule.index(n), 2u) << n;
}

TEST(PluralRule, IsEnglishsWithoutAUsableRule) {
    // In turn: no header, no plural line, no count, no expression, a stray token after the
    // expression, and an expression that does not parse.
    for (std::string header : {"", "Language: de\n", "Plural-Forms: plural=n>1;\n", "Plural-Forms: nplurals=2;\n",
                               "Plural-Forms: nplurals=2; plural=n>1 n;\n", "Plural-Forms: nplurals=2; plural=?;\n"}) {
        SCOPED_TRACE(header);
        // Starts as true, so that the false expected below must come from fromHeader.
        bool ok = true;
        PluralRule rule = PluralRule::fromHeader(header, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(rule.count(), 2u);
        EXPECT_EQ(rule.index(0), 1u);
        EXPECT_EQ(rule.index(1), 0u);
        EXPECT_EQ(rule.index(2), 1u);
    }
}

} // namespace
