/*
 * Runs an update in up to three HTTPS GETs through one HttpsGet: the update list, then the signed
 * statement at the package address plus ".sig", then the package itself. phase_ records which
 * request is running, so every answer arrives at onFinished and is handled by that phase. body_
 * gathers the list and statement bytes, and a PackageSink receives the package bytes. check() must
 * run before download(), because download() uses the list_ that check() filled. Each pass ends
 * with exactly one checked() or downloaded() signal.
 */
#include "net/update_client.h"

#include "core/files.h"
#include "core/settings.h"
#include "core/text.h"

#ifndef QOR_DEFAULT_ADRESA_ACTUALIZARI
#define QOR_DEFAULT_ADRESA_ACTUALIZARI ""
#endif
#ifndef QOR_DEFAULT_ADRESA_PRODUCATOR
#define QOR_DEFAULT_ADRESA_PRODUCATOR ""
#endif

namespace qor::net {

namespace fs = std::filesystem;
using namespace qor::updater;

// Tries the addresses in order, and an empty value falls through to the next one. For example, an
// ADRESA_ACTUALIZARI of "  " trims to empty, so ADRESA_PRODUCATOR is used; if that is empty too,
// the build macros are tried. An exception from reading the settings is swallowed, and whatever
// fields were set before it stay set.
UpdateConfig configFromMachineSettings(const fs::path& machineFile) {
    UpdateConfig c;
    SettingsPaths paths;
    paths.machineFile = machineFile;
    Settings s(paths);
    try {
        std::string adr = trim(s.readMachineSetting("ADRESA_ACTUALIZARI"));
        if (adr.empty()) adr = trim(s.readMachineSetting("ADRESA_PRODUCATOR"));
        if (adr.empty()) adr = QOR_DEFAULT_ADRESA_ACTUALIZARI;
        if (adr.empty()) adr = QOR_DEFAULT_ADRESA_PRODUCATOR;
        c.base = QString::fromStdString(adr);
        c.caFile = QString::fromStdString(trim(s.readMachineSetting("CA_SUPLIMENTAR")));
    } catch (const std::exception&) {
    }
    return c;
}

UpdateClient::UpdateClient(UpdateConfig config, UpdateArguments args, QObject* parent)
    : QObject(parent), config_(std::move(config)), args_(std::move(args)) {
    // The HttpsGet is a child of this object, so Qt deletes it with the client. That is why the
    // destructor can be defaulted.
    get_ = new HttpsGet(this);
    connect(get_, &HttpsGet::finished, this, &UpdateClient::onFinished);
    // Only package bytes count toward progress, so the list and statement downloads emit nothing.
    // progress() reports whole KiB by integer division: a total of 2500 bytes gives 2.
    connect(get_, &HttpsGet::received, this, [this](qint64 total) {
        if (phase_ != Phase::Package) return;
        received_ = total;
        emit progress(static_cast<int>(total / 1024));
    });
}

UpdateClient::~UpdateClient() = default;

// The installed version comes from the version text in the arguments; the list check and the
// statement check both compare against it.
qor::Fixed UpdateClient::installed() const { return parseVersion(args_.version.toStdString()); }

QString UpdateClient::requestPath() const {
    return QString::fromStdString(listRequest(args_.product.toStdString(), args_.version.toStdString(),
                                              args_.county.toStdString(), args_.locality.toStdString(),
                                              args_.obs.toStdString()));
}

static QUrl joined(const QString& base, const QString& path) {
    QString b = base;
    while (b.endsWith('/')) b.chop(1);
    return QUrl::fromEncoded((b + path).toUtf8(), QUrl::TolerantMode);
}

// Clears body_ so that a repeated check does not append to the previous answer. kListCap bounds
// the size of the list answer.
void UpdateClient::check() {
    phase_ = Phase::List;
    stopping_ = false;
    body_.clear();
    GetOptions o;
    o.agent = QStringLiteral("Actualizare");
    o.idleTimeoutMs = config_.idleTimeoutMs;
    o.cap = kListCap;
    o.caFile = config_.caFile;
    // The writer returns true so that the transfer continues after each chunk.
    get_->start(joined(config_.base, requestPath()), o, [this](const char* d, qsizetype n) {
        body_.append(d, n);
        return true;
    });
}

void UpdateClient::download() {
    stopping_ = false;
    refusal_ = Refusal::None;
    received_ = 0;
    const std::string name = localName();
    // The local name is checked before any request is made. A name that is not a plain file name
    // ends the download with kCodeWrite.
    if (!plainFileName(name)) {
        // The queued call emits downloaded() only after download() has returned, just as it would
        // for a real transfer. Callers can therefore connect to the signal before or after
        // calling.
        QMetaObject::invokeMethod(this, [this] { finishDownload(kCodeWrite); }, Qt::QueuedConnection);
        return;
    }
    const QUrl file = QUrl::fromEncoded(QByteArray::fromStdString(list_.file), QUrl::TolerantMode);
    if (!httpsAddress(file)) {
        QMetaObject::invokeMethod(this, [this] { finishDownload(kCodeConnect); }, Qt::QueuedConnection);
        return;
    }
    phase_ = Phase::Statement;
    body_.clear();
    GetOptions o;
    o.agent = QStringLiteral("Actualizare");
    o.idleTimeoutMs = config_.idleTimeoutMs;
    o.cap = kStatementCap;
    o.caFile = config_.caFile;
    // The statement is fetched from the package address with ".sig" appended. Its size is bounded
    // by kStatementCap.
    get_->start(QUrl::fromEncoded(QByteArray::fromStdString(list_.file + ".sig"), QUrl::TolerantMode), o,
                [this](const char* d, qsizetype n) {
                    body_.append(d, n);
                    return true;
                });
}

// stopping_ is set before the transfer is stopped. onFinished then treats the ending as a stop
// even when the result's status is not Stopped.
void UpdateClient::stop() {
    stopping_ = true;
    get_->stop();
}

// lastError_ is overwritten by every finished request, including the list request.
void UpdateClient::onFinished(const GetResult& r) {
    lastError_ = r.error;
    switch (phase_) {
    case Phase::List: {
        phase_ = Phase::Idle;
        // Any failure, and any answer whose body begins with "<!", leaves the code at
        // kCodeConnect.
        int code = kCodeConnect;
        if (r.status == GetStatus::Stopped) code = kCodeStopped;
        else if (r.ok() && !body_.startsWith("<!")) {
            // The list is kept as info.txt while it is read.
            const fs::path info = config_.dir / "info.txt";
            // The list passes through info.txt in the program folder and is removed once it has
            // been read. A FileError on writing or reading it turns into kCodeWrite.
            std::string text;
            try {
                writeFileAtomic(info, std::string_view(body_.constData(), static_cast<std::size_t>(body_.size())));
                text = readWholeFile(info);
                std::error_code ec;
                fs::remove(info, ec);
                list_ = parseUpdateList(text, installed(), args_.product.toInt());
                code = list_.code;
            } catch (const FileError&) {
                code = kCodeWrite;
            }
        }
        checkCode_ = code;
        emit checked(code);
        return;
    }
    case Phase::Statement: {
        if (r.status == GetStatus::Stopped || stopping_) return finishDownload(kCodeStopped);
        // An oversized statement, or any HTTP status other than 200, is reported as a format
        // refusal rather than as a connection failure.
        if (r.status == GetStatus::TooLarge || (r.ok() && r.httpStatus != 200)) {
            refusal_ = Refusal::Format;
            return finishDownload(kCodeRejected);
        }
        if (!r.ok()) return finishDownload(kCodeConnect);
        statementText_ = body_.toStdString();
        Expectation e;
        if (config_.key) e.key = *config_.key;
        e.product = args_.product.toInt();
        e.installed = installed();
        e.name = localName();
        Statement s;
        // Without a configured key, every statement is refused as Signature and the package is
        // never requested.
        refusal_ = config_.key ? checkStatement(statementText_, e, &s) : Refusal::Signature;
        if (refusal_ != Refusal::None) return finishDownload(kCodeRejected);
        // The sink is created only after the statement passes, and it receives the parsed
        // Statement and its text. If the sink cannot open, the download ends with kCodeWrite
        // before the package request is made.
        sink_ = std::make_unique<PackageSink>(config_.dir, installedNameOf(localName()), s, statementText_);
        if (!sink_->open()) return finishDownload(kCodeWrite);
        phase_ = Phase::Package;
        GetOptions o;
        o.agent = QStringLiteral("Actualizare");
        o.idleTimeoutMs = config_.idleTimeoutMs;
        o.caFile = config_.caFile;
        // The writer captures the raw pointer. This is valid because sink_ is only released in
        // finishDownload, which runs after the transfer has finished.
        PackageSink* sink = sink_.get();
        get_->start(QUrl::fromEncoded(QByteArray::fromStdString(list_.file), QUrl::TolerantMode), o,
                    [sink](const char* d, qsizetype n) { return sink->write(d, static_cast<std::size_t>(n)); });
        return;
    }
    case Phase::Package: {
        int code = kCodeConnect;
        if (r.status == GetStatus::Stopped || stopping_) {
            sink_->abort();
            code = kCodeStopped;
        } else if (r.ok() || r.status == GetStatus::Refused) {
            code = sink_->finish();
            refusal_ = sink_->refusal();
            if (code == kCodeOk) packagePath_ = sink_->packagePath();
        } else {
            sink_->abort();
        }
        return finishDownload(code);
    }
    case Phase::Idle:
        return;
    }
}

// Every download path ends here, and each ends exactly once, resetting the phase and releasing the
// sink before downloaded() is emitted.
void UpdateClient::finishDownload(int code) {
    phase_ = Phase::Idle;
    if (sink_) sink_->abort();  // nothing partial stays (a finished sink keeps its package)
    sink_.reset();
    emit downloaded(code);
}

}  // namespace qor::net
