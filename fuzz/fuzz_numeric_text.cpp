// The numeric field and the CNP field driven by arbitrary key sequences, and
// the value reading and identifier checks on arbitrary text: nothing may crash,
// and the fields' invariants must hold after every key.
//
// Input: [MaskInt] [MaskZec] [initial length] [initial text...] then keys, one
// byte each (low 4 bits: 0-9 digit, 10 '-', 11 '.', 12 Backspace, 13 Delete,
// 14 another key, 15 move the cursor/selection using the next byte).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks/cnp.h"
#include "checks/contact_checks.h"
#include "checks/fiscal_code.h"
#include "checks/iban.h"
#include "checks/numeric_mask.h"
#include "checks/sanitize.h"

namespace {

// Traps rather than returning, so a broken invariant stops the fuzzer as a crash.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Only the low 4 bits pick the key: 0–9 give digits, 10 gives minus, 11 the separator, 12
// Backspace, 13 Delete, and anything else gives another key.
qor::FieldKey keyFor(std::uint8_t b) {
    int k = b & 0x0F;
    if (k <= 9) return {qor::KeyKind::Digit, static_cast<char>('0' + k)};
    switch (k) {
        case 10: return {qor::KeyKind::Minus, 0};
        case 11: return {qor::KeyKind::Separator, 0};
        case 12: return qor::FieldKey::backspace();
        case 13: return qor::FieldKey::del();
        default: return {qor::KeyKind::Other, 0};
    }
}

// Checks made after every key on the numeric field, comparing its state before and after.
void stepInvariants(const qor::EditState& before, const qor::KeyResult& r, bool wasWellFormed,
                    const qor::numeric::Mask& mask) {
    // A key that is not accepted must leave the text unchanged.
    if (r.outcome != qor::KeyOutcome::Accepted) check(r.state.text == before.text);
    check(!r.state.text.empty());
    // The cursor plus the selection must stay within the text.
    check(r.state.pos + r.state.selLength <= r.state.text.size());
    // A key may not turn well-formed text into malformed text.
    if (wasWellFormed) check(qor::numeric::wellFormed(r.state.text, mask));
    const std::string& t = r.state.text;
    bool hasDigit = t.find_first_of("0123456789") != std::string::npos;
    // Well-formed text holding at least one digit must parse as a fixed-point number.
    if (qor::numeric::wellFormed(t, mask) && hasDigit) check(qor::parseFixed(t).has_value());
    (void)qor::numeric::value(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view raw(reinterpret_cast<const char*>(data), size);

    // Arbitrary text through every reader.
    (void)qor::numeric::value(raw);
    (void)qor::numeric::wellFormed(raw, {10, 4});
    (void)qor::cnp::Corect(raw, true);
    (void)qor::cnp::NascutLa(raw);
    (void)qor::cnp::Sex(raw);
    (void)qor::FiscalCodeValid(raw);
    (void)qor::PhoneValid(raw);
    (void)qor::EmailValid(raw);
    // The check applies only when IbanValid accepts; the text it then holds in iban must be 24
    // characters long.
    std::string iban(raw), bank;
    if (qor::IbanValid(iban, bank)) check(iban.size() == 24);
    std::string clean = qor::SanitizeText(raw);
    // Sanitized text holds no double blank, no double quote and no brace.
    check(clean.find("  ") == std::string::npos && clean.find_first_of("\"{}") == std::string::npos);

    // Fewer than three bytes cannot fill the mask and the initial length.
    if (size < 3) return 0;
    // Mask values fall in 0–11 and 0–4, and the initial length falls in 0–13 characters.
    qor::numeric::Mask mask{data[0] % 12, data[1] % 5};
    std::size_t n = data[2] % 14, i = 3;
    qor::EditState num;
    static constexpr char kAlphabet[] = "0123456789-.";
    // Each starting character comes from the 12 characters of kAlphabet.
    for (; i < size && num.text.size() < n; ++i) num.text += kAlphabet[data[i] % 12];
    // An empty start becomes "0", since the field's text is checked as never empty.
    if (num.text.empty()) num.text = "0";
    num.pos = num.text.size();
    // The CNP field starts from the same text, with the cursor at the end and no selection.
    qor::EditState cnpState{num.text, num.pos, 0};

    for (; i < size; ++i) {
        if ((data[i] & 0x0F) == 15) {
            if (++i >= size) break;
            // The position and selection length are taken modulo the room left, so the two stay
            // within the text; with text "12.5" and a byte of 0x27, the position is 39 % 5 = 4 and
            // the selection is 2 % 1 = 0.
            num.pos = data[i] % (num.text.size() + 1);
            num.selLength = (data[i] >> 4) % (num.text.size() - num.pos + 1);
            cnpState.pos = data[i] % (cnpState.text.size() + 1);
            cnpState.selLength = (data[i] >> 4) % (cnpState.text.size() - cnpState.pos + 1);
            continue;
        }
        qor::FieldKey k = keyFor(data[i]);

        bool wasWellFormed = qor::numeric::wellFormed(num.text, mask);
        qor::KeyResult r = qor::numeric::key(num, k, mask);
        stepInvariants(num, r, wasWellFormed, mask);
        // The next key is applied to the state this key produced.
        num = r.state;

        std::size_t cnpBefore = cnpState.text.size();
        qor::KeyResult c = qor::cnp::key(cnpState, k);
        // The CNP field never reports a key as refused.
        check(c.outcome != qor::KeyOutcome::Refused);
        check(c.state.pos + c.state.selLength <= c.state.text.size());
        // The starting text can already be longer than kLength, so the length bound is the larger
        // of kLength and the length before the key.
        check(c.state.text.size() <= std::max(cnpBefore, qor::cnp::kLength));
        cnpState = c.state;
        (void)qor::cnp::Corect(cnpState.text, false);
        (void)qor::cnp::NascutLa(cnpState.text);
    }
    return 0;
}
