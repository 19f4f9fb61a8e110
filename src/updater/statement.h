#pragma once
// The signed statement the maker serves beside each package (FILE + ".sig"):
//
//   QOR-ACTUALIZARE 1
//   produs=101
//   versiune=1.0169
//   fisier=UpQOR.exe
//   marime=<bytes>
//   blake2b=<BLAKE2b-512 of the package, 128 lower-case hex digits>
//   semnatura=<base64 of the Ed25519 signature of every byte before this line>
//
// Keys in this order, LF or CR LF line ends, at most 4 KiB.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sodium.h>

#include "core/fixed.h"

namespace qor::updater {

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;

struct Statement {
    int product = 0;
    Fixed version = 0;
    std::string file;           // fisier
    std::uint64_t size = 0;     // marime, bytes
    std::array<unsigned char, 64> hash{};  // blake2b
    std::array<unsigned char, 64> signature{};
    std::string signedPart;     // every byte before the "semnatura=" line
};

// Why a statement or a package is refused; the words of `qorctl update verify`.
enum class Refusal { None, Format, Signature, Product, Version, Name, Size, Content };
std::string_view refusalWord(Refusal r);

// Parses the text; nothing when its form is wrong.
std::optional<Statement> parseStatement(std::string_view text);

struct Expectation {
    PublicKey key{};
    int product = 101;
    Fixed installed = 0;        // the version must be newer
    std::string name;           // fisier must be this (empty: not checked)
    bool nameLessExe = false;   // compare both without a trailing ".exe"
};

// Checks the statement alone: form, signature, product, version, name.
Refusal checkStatement(std::string_view text, const Expectation& e, Statement* out = nullptr);

// Checks a package file against a statement already checked: size, then hash.
Refusal checkPackageFile(const std::filesystem::path& package, const Statement& s);

// The whole verification of a package and its statement file.
Refusal verifyPackage(const std::filesystem::path& package, const std::filesystem::path& statementFile,
                      const Expectation& e);

// BLAKE2b-512 of a file, streamed; nothing when it cannot be read.
std::optional<std::array<unsigned char, 64>> hashFile(const std::filesystem::path& p, std::uint64_t* size = nullptr);

// The maker's side: the statement text for a package (LF line ends).
std::string signStatement(const SecretKey& sk, int product, Fixed version, std::string_view file,
                          std::uint64_t size, const std::array<unsigned char, 64>& hash);

// Streaming BLAKE2b-512.
class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;
    void update(const void* data, std::size_t n);
    std::array<unsigned char, 64> final();

private:
    crypto_generichash_blake2b_state state_;
};

// Keys as files: one line, the base64 of the key bytes ("#" lines are notes).
std::optional<PublicKey> parsePublicKey(std::string_view text);
std::optional<SecretKey> parseSecretKey(std::string_view text);
std::string publicKeyText(const PublicKey& k);
std::string secretKeyText(const SecretKey& k);
// A fresh pair.
void generateKeyPair(PublicKey& pk, SecretKey& sk);

// The public key built into the program (from keys/update.pub at build time);
// nothing when the build carries none.
std::optional<PublicKey> builtInPublicKey();

std::string toHex(const unsigned char* data, std::size_t n);

}  // namespace qor::updater
