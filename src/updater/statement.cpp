/*
 * Reads, checks and writes the signed statements that come with update packages, and hashes
 * packages with BLAKE2b-512 through libsodium. parseStatement holds the text to a fixed line order
 * and collects the signed bytes. checkStatement verifies the Ed25519 signature over those bytes,
 * then compares product, version and name with an Expectation. checkPackageFile compares a file's
 * size and hash with the statement, and verifyPackage chains these checks for files on disk.
 * signStatement builds the same text on the maker's side, so its output parses back with
 * signedPart equal to the body it signed.
 */
#include "updater/statement.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "updater/update_list.h"

namespace qor::updater {

namespace {

bool sodiumReady() {
    // sodium_init runs once, on first use, and every later call returns the stored result; each
    // function that needs libsodium goes through this first.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

constexpr std::string_view kHeader = "QOR-ACTUALIZARE 1";

// One line of the text from pos: its content (without CR LF / LF) and the
// position after its end. False at the end of the text.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line, bool& terminated) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    // Only an LF-terminated line drops one trailing CR, so a final "abc\r" with no LF keeps its
    // CR.
    terminated = end != std::string_view::npos;
    if (!terminated) end = text.size();
    line = text.substr(pos, end - pos);
    if (terminated && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = terminated ? end + 1 : end;
    return true;
}

bool keyValue(std::string_view line, std::string_view key, std::string_view& value) {
    // The key must be followed by '=' and at least one more character, so "produs=" with no value
    // is refused; the match is case-sensitive.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return false;
    value = line.substr(key.size() + 1);
    return true;
}

template <class T>
bool wholeNumber(std::string_view v, T& out) {
    // Digits only, so signs, "+" and blanks are refused; from_chars still refuses a value too
    // large for T, such as 19 digits read into an int.
    if (v.empty() || v.size() > 19) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is refused: the form is lower-case hex
}

template <std::size_t N>
bool fromBase64(std::string_view text, std::array<unsigned char, N>& out) {
    if (!sodiumReady() || text.empty()) return false;
    std::size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Accepted only when exactly N bytes decode and the whole text is consumed, so a key of the
    // wrong length or trailing characters fail.
    return len == N && end == text.data() + text.size();
}

template <std::size_t N>
std::string toBase64(const std::array<unsigned char, N>& in) {
    sodiumReady();
    std::string out(sodium_base64_ENCODED_LEN(N, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), in.data(), N, sodium_base64_VARIANT_ORIGINAL);
    // For 64 bytes the encoded length including the zero is 89, so the result is 88 characters.
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

// The key line of a key file: the first line neither empty nor a note.
std::string_view keyLine(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimView(text.substr(pos, end - pos));
        pos = end + 1;
        // The first line that is neither blank after trimView nor starting with '#' is taken
        // whole; later lines are ignored.
        if (!line.empty() && line.front() != '#') return line;
    }
    return {};
}

}  // namespace

std::string toHex(const unsigned char* data, std::size_t n) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte gives two lower-case digits, high nibble first: 0xA7 becomes "a7", the form
        // hexDigit reads back.
        s += hex[data[i] >> 4];
        s += hex[data[i] & 15];
    }
    return s;
}

std::string_view refusalWord(Refusal r) {
    switch (r) {
    case Refusal::None: return "";
    case Refusal::Format: return "format";
    case Refusal::Signature: return "semnatura";
    case Refusal::Product: return "produs";
    case Refusal::Version: return "versiune";
    case Refusal::Name: return "nume";
    case Refusal::Size: return "marime";
    case Refusal::Content: return "continut";
    }
    return "";
}

std::optional<Statement> parseStatement(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(kStatementCap)) return std::nullopt;
    Statement s;
    std::size_t pos = 0;
    std::string_view line, v;
    bool terminated = false;
    // next succeeds only for a line ending in LF, so every line up to blake2b must be terminated.
    auto next = [&] { return nextLine(text, pos, line, terminated) && terminated; };
    if (!next() || line != kHeader) return std::nullopt;
    if (!next() || !keyValue(line, "produs", v) || !wholeNumber(v, s.product) || s.product <= 0) return std::nullopt;
    if (!next() || !keyValue(line, "versiune", v)) return std::nullopt;
    {
        auto ver = parseFixed(v);
        // The version must be positive and unchanged by trimView, so one with surrounding blanks
        // is refused.
        if (!ver || *ver <= 0 || trimView(v).size() != v.size()) return std::nullopt;
        s.version = *ver;
    }
    // plainFileName keeps fisier a single name, with no path separator or control character.
    if (!next() || !keyValue(line, "fisier", v) || !plainFileName(v)) return std::nullopt;
    s.file = std::string(v);
    if (!next() || !keyValue(line, "marime", v) || !wholeNumber(v, s.size)) return std::nullopt;
    // 128 hex digits give the 64 hash bytes; each pair is read high digit first, so "a7" becomes
    // 10*16+7 = 167.
    if (!next() || !keyValue(line, "blake2b", v) || v.size() != 128) return std::nullopt;
    for (std::size_t i = 0; i < 64; ++i) {
        const int hi = hexDigit(v[2 * i]), lo = hexDigit(v[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        s.hash[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    // pos lies just after the blake2b line's LF, so signedPart includes that line end, and any CR
    // before it, exactly the bytes the signature covers.
    s.signedPart = std::string(text.substr(0, pos));
    // The signature line; its line end is optional, and nothing may follow.
    if (!nextLine(text, pos, line, terminated) || !keyValue(line, "semnatura", v) || !fromBase64(v, s.signature))
        return std::nullopt;
    // Anything after the signature line, even one more empty line, refuses the statement.
    if (pos != text.size()) return std::nullopt;
    return s;
}

Refusal checkStatement(std::string_view text, const Expectation& e, Statement* out) {
    auto s = parseStatement(text);
    if (!s) return Refusal::Format;
    // The signature is checked before any field is compared, so a statement not signed with e.key
    // is reported as Signature whatever it holds; a libsodium that cannot start gives the same
    // answer.
    if (!sodiumReady() ||
        crypto_sign_verify_detached(s->signature.data(), reinterpret_cast<const unsigned char*>(s->signedPart.data()),
                                    s->signedPart.size(), e.key.data()) != 0)
        return Refusal::Signature;
    if (s->product != e.product) return Refusal::Product;
    // Strictly newer: a statement for the installed version itself is refused as Version.
    if (s->version <= e.installed) return Refusal::Version;
    if (!e.name.empty()) {
        // With nameLessExe, "UpQOR.exe" and "UpQOR" count as the same name, since installedNameOf
        // drops a trailing ".exe" in any case.
        const bool same = e.nameLessExe ? installedNameOf(s->file) == installedNameOf(e.name) : s->file == e.name;
        if (!same) return Refusal::Name;
    }
    // out is filled only on success and stays untouched after any refusal.
    if (out) *out = std::move(*s);
    return Refusal::None;
}

Hasher::Hasher() {
    sodiumReady();
    // No key and a 64-byte output, so final gives the value the statement's blake2b line carries.
    crypto_generichash_blake2b_init(&state_, nullptr, 0, 64);
}

Hasher::~Hasher() { sodium_memzero(&state_, sizeof state_); }

void Hasher::update(const void* data, std::size_t n) {
    crypto_generichash_blake2b_update(&state_, static_cast<const unsigned char*>(data), n);
}

std::array<unsigned char, 64> Hasher::final() {
    std::array<unsigned char, 64> h{};
    crypto_generichash_blake2b_final(&state_, h.data(), h.size());
    return h;
}

std::optional<std::array<unsigned char, 64>> hashFile(const std::filesystem::path& p, std::uint64_t* size) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    Hasher h;
    std::vector<char> buf(1 << 16);
    std::uint64_t total = 0;
    // The last read is usually short and sets eof, but gcount still reports its bytes, so they are
    // hashed before the loop ends; bad() then tells a read error from a normal end.
    while (f) {
        f.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto n = f.gcount();
        if (n > 0) {
            h.update(buf.data(), static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
        }
    }
    if (f.bad()) return std::nullopt;
    if (size) *size = total;
    return h.final();
}

Refusal checkPackageFile(const std::filesystem::path& package, const Statement& s) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(package, ec);
    // The size reported by the file system is checked first, then the bytes actually read are
    // counted again, so a file whose length changes in between is refused as Size.
    if (ec || size != s.size) return Refusal::Size;
    std::uint64_t read = 0;
    auto h = hashFile(package, &read);
    if (!h || read != s.size) return Refusal::Size;
    // sodium_memcmp takes the same time wherever the bytes differ.
    if (sodium_memcmp(h->data(), s.hash.data(), 64) != 0) return Refusal::Content;
    return Refusal::None;
}

Refusal verifyPackage(const std::filesystem::path& package, const std::filesystem::path& statementFile,
                      const Expectation& e) {
    std::ifstream f(statementFile, std::ios::binary);
    if (!f) return Refusal::Format;
    // Reading one byte past kStatementCap lets an oversized file reach parseStatement still over
    // the cap, so it is refused as Format rather than cut down to something that might parse.
    std::string text(static_cast<std::size_t>(kStatementCap) + 1, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(f.gcount()));
    Statement s;
    const Refusal r = checkStatement(text, e, &s);
    if (r != Refusal::None) return r;
    return checkPackageFile(package, s);
}

std::string signStatement(const SecretKey& sk, int product, Fixed version, std::string_view file,
                          std::uint64_t size, const std::array<unsigned char, 64>& hash) {
    sodiumReady();
    // The fields come in the order parseStatement requires, each line ending in LF, and body is
    // exactly the text that gets signed.
    std::string body = std::string(kHeader) + "\nprodus=" + std::to_string(product) +
                       "\nversiune=" + formatVersion(version) + "\nfisier=" + std::string(file) +
                       "\nmarime=" + std::to_string(size) + "\nblake2b=" + toHex(hash.data(), hash.size()) + "\n";
    std::array<unsigned char, 64> sig{};
    crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                         sk.data());
    return body + "semnatura=" + toBase64(sig) + "\n";
}

std::optional<PublicKey> parsePublicKey(std::string_view text) {
    PublicKey k{};
    // fromBase64 requires exactly 32 decoded bytes here and 64 for a secret key.
    if (!fromBase64(keyLine(text), k)) return std::nullopt;
    return k;
}

std::optional<SecretKey> parseSecretKey(std::string_view text) {
    SecretKey k{};
    if (!fromBase64(keyLine(text), k)) return std::nullopt;
    return k;
}

std::string publicKeyText(const PublicKey& k) { return toBase64(k) + "\n"; }
std::string secretKeyText(const SecretKey& k) { return toBase64(k) + "\n"; }

void generateKeyPair(PublicKey& pk, SecretKey& sk) {
    // It throws instead of producing keys when libsodium cannot start.
    if (!sodiumReady()) throw std::runtime_error("libsodium nu poate fi pornit");
    crypto_sign_keypair(pk.data(), sk.data());
}

#ifndef QOR_UPDATE_PUBLIC_KEY
#define QOR_UPDATE_PUBLIC_KEY ""
#endif

std::optional<PublicKey> builtInPublicKey() { return parsePublicKey(QOR_UPDATE_PUBLIC_KEY); }

}  // namespace qor::updater
