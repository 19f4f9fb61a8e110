// A common disposition model as an office may have edited it: its [N*] row
// repeated and its body filled line by line with the rows' names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decisions/disposition_print.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int rows = size > 0 ? data[0] % 5 : 1;
    std::vector<std::pair<std::string, std::string>> names = {{"[NrD]", "12"}, {"[DataD]", "{x}"}, {"[NrTit]", ""}};
    for (int r = 1; r <= rows; ++r) {
        const std::string k = std::to_string(r);
        names.push_back({"[N" + k + "]", k});
        names.push_back({"[NUME" + k + "]", "Şerban Ţuţu"});
        names.push_back({"[CNP" + k + "]", "[N1]"});
    }
    auto out = qor::decisions::fillCommonModel(text, rows, names);
    if (out && out->empty()) __builtin_trap();
    return 0;
}
