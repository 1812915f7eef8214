// A compiled catalogue as the engine reads one: any bytes are a catalogue, or
// an empty one with a line in the log. Then every text it holds is looked up,
// alone, with a context and with a plural for a spread of numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/catalogue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Catalogue catalogue = engine::Catalogue::fromMo(bytes, "fuzz.mo");
    const engine::PluralRule& rule = catalogue.pluralRule();
    if (rule.count() < 1) fuzz::broken("a plural rule with no forms");
    for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 21ul, 101ul, 4294967295ul})
        if (rule.index(n) >= rule.count()) fuzz::broken("a plural form past the rule's count");
    // Texts taken from the input itself, so the fuzzer can reach the ones the file holds.
    for (size_t at = 0; at + 1 < size && at < 4096; at += 7) {
        std::string_view text = bytes.substr(at, 1 + data[at] % 16);
        catalogue.text(text);
        catalogue.text(text, "menu");
        catalogue.plural(text, "many", data[at]);
    }
    if (catalogue.empty() && catalogue.text("Play") != "Play") fuzz::broken("an empty catalogue translated a text");
    return 0;
}
