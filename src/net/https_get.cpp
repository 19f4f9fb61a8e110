/*
 * Runs one HTTPS GET on Qt's network stack and reports a single result through the finished
 * signal. start() checks the address, builds an uncached request with extra CA trust when asked,
 * and arms an idle timer. readyRead pushes each block to the sink while counting bytes against the
 * cap. finished turns the flags set along the way (stop, cap, sink refusal, idle timeout) and the
 * reply's error into one GetStatus. getBlocking and getToBytes wrap this in a local event loop for
 * callers that want to wait.
 */
#include "net/https_get.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace qor::net {

bool httpsAddress(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

HttpsGet::HttpsGet(QObject* parent) : QObject(parent) {
    manager_ = new QNetworkAccessManager(this);
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager_->setStrictTransportSecurityEnabled(false);
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    // Any pause longer than idleTimeoutMs sets timedOut_ and aborts the reply. The abort still
    // ends in onFinished, which reports Timeout.
    connect(idle_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        if (reply_) reply_->abort();
    });
}

HttpsGet::~HttpsGet() {
    if (reply_) {
        // The reply is disconnected first so that the abort cannot call onFinished on an object
        // that is being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void HttpsGet::start(const QUrl& url, const GetOptions& options, Sink sink) {
    options_ = options;
    sink_ = std::move(sink);
    total_ = 0;
    stopped_ = timedOut_ = tooLarge_ = refused_ = false;
    running_ = true;
    if (!httpsAddress(url)) {
        // The result is queued rather than emitted here, so it reaches a handler that is already
        // connected after start() returns, such as getBlocking's loop, which runs only after this
        // call.
        QTimer::singleShot(0, this, [this] { done({GetStatus::NotHttps, 0, QStringLiteral("adresa nu este https")}); });
        return;
    }
    QNetworkRequest req(url);
    req.setRawHeader("User-Agent", options.agent.toUtf8());
    req.setRawHeader("Cache-Control", "no-cache");
    req.setRawHeader("Pragma", "no-cache");
    // Asking for an uncompressed body keeps the bytes counted in total_ comparable with
    // Content-Length in onFinished.
    req.setRawHeader("Accept-Encoding", "identity");
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!options.caFile.isEmpty()) {
        QList<QSslCertificate> extra = QSslCertificate::fromPath(options.caFile, QSsl::Pem);
        QList<QSslCertificate> all = QSslConfiguration::systemCaCertificates();
        all += extra;
        conf.setCaCertificates(all);
    }
    req.setSslConfiguration(conf);
    reply_ = manager_->get(req);
    // Qt buffers at most 64 KiB before readyRead is handled, which bounds memory while the sink
    // keeps up.
    reply_->setReadBufferSize(64 * 1024);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpsGet::onReadyRead);
    // Headers arriving count as activity and restart the idle timer.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { idle_->start(options_.idleTimeoutMs); });
    connect(reply_, &QNetworkReply::finished, this, &HttpsGet::onFinished);
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
        // A redirect to an address that is not https is aborted. onFinished then sees a canceled
        // error and reports Failed.
        if (!httpsAddress(to) && reply_) reply_->abort();
    });
    idle_->start(options_.idleTimeoutMs);
}

void HttpsGet::stop() {
    if (!running_) return;
    stopped_ = true;
    if (reply_) reply_->abort();
}

void HttpsGet::onReadyRead() {
    // Once a flag has ended the transfer, no more bytes reach the sink.
    if (!reply_ || stopped_ || tooLarge_ || refused_) return;
    idle_->start(options_.idleTimeoutMs);
    const QByteArray block = reply_->readAll();
    if (block.isEmpty()) return;
    total_ += block.size();
    // The cap check runs before the block is handed on, so the sink never gets bytes past the cap.
    // With cap 4096, a total of 4097 gives TooLarge.
    if (options_.cap >= 0 && total_ > options_.cap) {
        tooLarge_ = true;
        reply_->abort();
        return;
    }
    if (sink_ && !sink_(block.constData(), block.size())) {
        refused_ = true;
        reply_->abort();
        return;
    }
    emit received(total_);
}

void HttpsGet::onFinished() {
    idle_->stop();
    if (!reply_) return;
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->deleteLater();
    // r stays valid until the event loop runs the deferred deletion. reply_ is restored only for
    // this call because onReadyRead returns early on a null reply.
    if (!stopped_ && !tooLarge_ && !refused_ && !timedOut_ && r->bytesAvailable() > 0) {
        // Data read together with the end.
        reply_ = r;
        onReadyRead();
        reply_ = nullptr;
    }
    GetResult res;
    res.httpStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    res.error = r->errorString();
    const QNetworkReply::NetworkError e = r->error();
    // An HTTP error status still counts as an answer received when Qt files it under content or
    // server errors. A 404 page can therefore end as Ok, and the caller checks httpStatus.
    const bool httpAnswer = res.httpStatus > 0 &&
                            ((e >= QNetworkReply::ContentAccessDenied && e < QNetworkReply::ProtocolUnknownError) ||
                             (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError));
    // Local reasons come first, in a fixed order: stop, then size, then refusal, then timeout.
    if (stopped_) res.status = GetStatus::Stopped;
    else if (tooLarge_) res.status = GetStatus::TooLarge;
    else if (refused_) res.status = GetStatus::Refused;
    else if (timedOut_) res.status = GetStatus::Timeout;
    else if (e != QNetworkReply::NoError && !httpAnswer) res.status = GetStatus::Failed;
    else if (!httpsAddress(r->url())) res.status = GetStatus::Failed;
    else {
        // A body shorter than it said is a cut transfer.
        const QVariant len = r->header(QNetworkRequest::ContentLengthHeader);
        // For example, Content-Length 1000 with 800 bytes counted gives Failed.
        if (len.isValid() && len.toLongLong() != total_) {
            res.status = GetStatus::Failed;
            res.error = QStringLiteral("transfer incomplet");
        } else {
            res.status = GetStatus::Ok;
            res.error.clear();
        }
    }
    done(res);
}

void HttpsGet::done(GetResult r) {
    // running_ is cleared before the signal, so a handler may call start() again.
    running_ = false;
    emit finished(r);
}

GetResult getBlocking(const QUrl& url, const GetOptions& options, const Sink& sink) {
    HttpsGet get;
    GetResult result;
    QEventLoop loop;
    QObject::connect(&get, &HttpsGet::finished, &loop, [&](const GetResult& r) {
        result = r;
        loop.quit();
    });
    get.start(url, options, sink);
    loop.exec();
    return result;
}

GetResult getToBytes(const QUrl& url, const GetOptions& options, QByteArray& body) {
    body.clear();
    // The sink always accepts, so only the cap can limit memory here.
    return getBlocking(url, options, [&](const char* d, qsizetype n) {
        body.append(d, n);
        return true;
    });
}

}  // namespace qor::net
