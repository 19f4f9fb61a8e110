/*
 * Sends a suggestion as the query of an HTTPS GET and checks the reply for confirmation. The reply
 * goes to a scratch file that is always removed afterwards. makerAddress picks the base address
 * from machine settings, with a build-time default.
 */
#include "net/suggestion_send.h"

#include <QUrl>
#include <atomic>

#include "core/files.h"
#include "core/settings.h"
#include "core/text.h"
#include "net/https_get.h"

#ifndef QOR_DEFAULT_ADRESA_PRODUCATOR
#define QOR_DEFAULT_ADRESA_PRODUCATOR ""
#endif

namespace qor::net {

namespace fs = std::filesystem;

bool sendSuggestion(const qor::remote::SuggestionFields& f, const QString& base, const QString& caFile, int timeoutMs,
                    const fs::path& scratchDir) {
    QString b = base.trimmed();
    while (b.endsWith('/')) b.chop(1);
    GetOptions o;
    o.agent = QStringLiteral("Sugestii");
    o.idleTimeoutMs = timeoutMs;
    o.cap = 1 << 20;
    o.caFile = caFile;
    QByteArray body;
    const GetResult r =
        getToBytes(QUrl::fromEncoded((b + QString::fromStdString(qor::remote::suggestionQuery(f))).toUtf8()), o, body);
    if (!r.ok()) return false;
    // The atomic counter keeps scratch names distinct across calls within the process.
    static std::atomic<int> serial{0};
    const fs::path rez = scratchDir / ("Rez" + std::to_string(++serial) + ".txt");
    bool delivered = false;
    try {
        writeFileAtomic(rez, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        // Any file error leaves delivered false.
        delivered = qor::remote::suggestionDelivered(readWholeFile(rez));
    } catch (const FileError&) {
    }
    std::error_code ec;
    fs::remove(rez, ec);
    return delivered;
}

QString makerAddress(const fs::path& machineFile) {
    SettingsPaths paths;
    paths.machineFile = machineFile;
    std::string adr;
    try {
        // A failure to read settings is treated the same as an empty value.
        adr = trim(Settings(paths).readMachineSetting("ADRESA_PRODUCATOR"));
    } catch (const std::exception&) {
    }
    // The build-time default is used when the setting is missing or blank.
    if (adr.empty()) adr = QOR_DEFAULT_ADRESA_PRODUCATOR;
    return QString::fromStdString(adr);
}

}  // namespace qor::net
