// Fetching the announcement page with QtNetwork and reading its two meta tags.
#include "utilities/AnnouncementChecker.h"

#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "utilities/FoundationLimits.h"
#include "utilities/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <atomic>

namespace {
std::atomic<bool> g_checkerEnabledUnderTests{false};

// Why a reply was abandoned by us rather than failed by the network.
const char* const kRefusalProperty = "varnholRefusal";

std::unique_ptr<AnnouncementChecker>& sharedCheckerSlot()
{
    static std::unique_ptr<AnnouncementChecker> slot;
    return slot;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Abandons the reply with a reason that finished() logs. The property must be set before abort(),
// because abort() emits finished() at once and the reason is read there.
void refuse(QNetworkReply* reply, const QString& why)
{
    // Several limits can trip for one reply; the first reason is kept and abort() is not repeated.
    if (reply->property(kRefusalProperty).isValid()) return;
    reply->setProperty(kRefusalProperty, why);
    reply->abort();
}

QString mimeTypeOf(const QNetworkReply* reply)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Drops the parameters: "Text/HTML; charset=utf-8" becomes "text/html".
    return type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}
}  // namespace

AnnouncementChecker* AnnouncementChecker::sharedChecker()
{
    // Callers must be ready for a null pointer under the test runner.
    if (RunningUnitTests() && !g_checkerEnabledUnderTests) return nullptr;
    auto& slot = sharedCheckerSlot();
    if (!slot) {
        slot = std::make_unique<AnnouncementChecker>();
        // The network objects go before the application object does.
        qAddPostRoutine([] { sharedCheckerSlot().reset(); });
    }
    return slot.get();
}

void AnnouncementChecker::setEnabledUnderTests(bool enabled) { g_checkerEnabledUnderTests = enabled; }

AnnouncementChecker::AnnouncementChecker()
    : m_network(std::make_unique<QNetworkAccessManager>()), m_timeoutMs(kAnnouncementTimeoutMs)
{
}

AnnouncementChecker::~AnnouncementChecker()
{
    // Disconnecting first keeps abort() from calling finished() on an object that is being
    // destroyed. The reply is deleted directly, since the event loop may no longer run to carry
    // out a deleteLater().
    if (m_reply) {
        m_reply->disconnect();
        m_reply->abort();
        delete m_reply.data();
    }
}

// Writes to `why` on failure only; checkForAnnouncement() takes an empty `why` to mean that an
// address was found. A chapter "c1" is looked up as "PlacardLink-c1".
QUrl AnnouncementChecker::pageURLFromBundle(const Bundle& bundle, QString* why)
{
    const QString chapter = bundle.objectForInfoDictionaryKey(QStringLiteral("AppChapter")).toString();
    if (chapter.isEmpty()) {
        *why = QStringLiteral("the bundle %1 names no \"AppChapter\" in its Info.plist").arg(bundle.bundlePath());
        return {};
    }
    const QString key = QStringLiteral("PlacardLink-%1").arg(chapter);
    const QString address = bundle.stringsTable(QStringLiteral("Configuration")).value(key);
    if (address.isEmpty()) {
        *why = QStringLiteral("Configuration.strings of %1 has no %2").arg(bundle.bundlePath(), key);
        return {};
    }
    // Strict parsing makes a malformed address an invalid URL with `why` still empty; the caller's
    // isWebAddress() check then refuses it.
    return QUrl(address, QUrl::StrictMode);
}

void AnnouncementChecker::checkForAnnouncement()
{
    if (m_currentlyChecking || m_checkSucceeded) return;

    QString why;
    const QUrl url = m_pageURL.isEmpty() ? pageURLFromBundle(Bundle::mainBundle(), &why) : m_pageURL;
    if (!why.isEmpty()) {
        Log::message(QStringLiteral("announcement: no check, %1").arg(why));
        return;
    }
    if (!isWebAddress(url)) {
        Log::error(QStringLiteral("announcement: refused the address \"%1\" (only http and https are fetched)")
                       .arg(url.toString()));
        return;
    }

    // Stays set until finished() clears it, which every outcome of the request reaches, refusals
    // and timeouts included.
    m_currentlyChecking = true;
    QNetworkRequest request(url);
    // Under this policy a redirect waits until redirectAllowed() is emitted, which gives the
    // handler below the chance to check the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxAnnouncementRedirects);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isWebAddress(target)) Q_EMIT reply->redirectAllowed();
        else refuse(reply, QStringLiteral("redirected to \"%1\", not an http(s) address").arg(target.toString()));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        // A missing length header reads as 0 and passes, so the limit is also applied to the bytes
        // as they arrive.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > kMaxAnnouncementBytes)
            refuse(reply, QStringLiteral("the page has %1 bytes, more than %2").arg(length).arg(kMaxAnnouncementBytes));
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxAnnouncementBytes)
            refuse(reply, QStringLiteral("the page is larger than %1 bytes").arg(kMaxAnnouncementBytes));
    });
    // Ends a silent connection and a slow one alike.
    QTimer::singleShot(m_timeoutMs, reply, [reply, ms = m_timeoutMs] {
        // The time runs from the start of the request, redirects included. The reply is the
        // timer's context, so the timer dies with it.
        refuse(reply, QStringLiteral("no page within %1 ms").arg(ms));
    });
    QObject::connect(reply, &QNetworkReply::finished, m_network.get(), [this, reply] { finished(reply); });
}

void AnnouncementChecker::finished(QNetworkReply* reply)
{
    // Deletion is deferred because this runs inside a signal of the reply itself.
    reply->deleteLater();
    m_reply.clear();
    // Cleared before the outcome is known, so that after a failure a later call can try again.
    m_currentlyChecking = false;

    const QVariant refusal = reply->property(kRefusalProperty);
    // The refusal comes first: an aborted reply also carries an error, but its text would only say
    // that the operation was cancelled.
    if (refusal.isValid() || reply->error() != QNetworkReply::NoError) {
        const QString why = refusal.isValid() ? refusal.toString() : reply->errorString();
        Log::message(QStringLiteral("announcement failed, %1").arg(why));
        return;
    }
    // Asking for one byte above the limit tells a page of exactly the limit, which is accepted,
    // from a larger one.
    const QByteArray page = reply->read(kMaxAnnouncementBytes + 1);
    if (page.size() > kMaxAnnouncementBytes) {
        Log::message(QStringLiteral("announcement failed, the page is larger than %1 bytes").arg(kMaxAnnouncementBytes));
        return;
    }

    // A persistent announcement shows again: forget that it was seen.
    if (extractPersistentFrom(page)) UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("lastAnnouncementID"));
    const int id = extractIDFrom(page);
    // A page without an announcement counts as a success too, so it is not fetched again until the
    // flag is cleared.
    m_checkSucceeded = true;
    if (id <= 0) return;

    // Holds values, not the reply, which is gone by the time the block runs. The URL is the one
    // reached after redirects.
    const QVariantMap info{
        {QStringLiteral("baseURL"), reply->url()},
        {QStringLiteral("data"), page},
        {QStringLiteral("type"), mimeTypeOf(reply)},
        {QStringLiteral("persistent"), extractPersistentFrom(page)},
        {QStringLiteral("id"), id},
    };
    // The block passes this pointer on as an identity and does not dereference it.
    const void* sender = this;
    DispatchMain([sender, info] {
        NotificationCenter::defaultCenter().post(kPlacardAvailableNotification, sender, info);
    });
}

// A plain text search, not HTML parsing: the first tag written with exactly this spacing,
// attribute order and double quotes is found. For content="7" the result is the text between the
// quotes, "7".
QString AnnouncementChecker::extractMeta(const QString& name, const QByteArray& page)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(page);
    // A single malformed sequence anywhere discards the whole page, not just the tag.
    if (decoder.hasError()) return {};
    const QString opening = QStringLiteral("meta name=\"varnhol-%1\" content=\"").arg(name);
    const int start = text.indexOf(opening);
    if (start < 0) return {};
    const int from = start + opening.size();
    const int end = text.indexOf(QLatin1Char('"'), from);
    if (end < 0) return {};
    return text.mid(from, end - from);
}

int AnnouncementChecker::extractIDFrom(const QByteArray& page)
{
    const QString value = extractMeta(QStringLiteral("id"), page);
    // Null means no tag, which is ordinary and not logged; content="" is not null and ends in the
    // message below.
    if (value.isNull()) return -1;
    // Ten digits can still exceed an int: "9999999999" matches, but toInt() clears `ok` and the
    // result is -1. "+7" gives 7, and "7a" does not match.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    bool ok = false;
    const QString trimmed = value.trimmed();
    const int id = integer.match(trimmed).hasMatch() ? trimmed.toInt(&ok) : 0;
    if (!ok) {
        // The value comes from the page, so no more than 40 characters of it reach the log.
        Log::message(QStringLiteral("announcement: the id \"%1\" is not an integer; no announcement").arg(value.left(40)));
        return -1;
    }
    return id;
}

bool AnnouncementChecker::extractPersistentFrom(const QByteArray& page)
{
    const QString value = extractMeta(QStringLiteral("persistent"), page);
    // Read like a property-list boolean: blanks, a sign and zeros are skipped; then Y, y, T, t
    // or a digit 1 to 9 means yes, anything else no.
    int i = 0;
    while (i < value.size() && value[i].isSpace()) ++i;
    // One sign at most is skipped: "+01" reaches the 1 and means yes, while "+-1" stops at the
    // minus and means no.
    if (i < value.size() && (value[i] == QLatin1Char('+') || value[i] == QLatin1Char('-'))) ++i;
    while (i < value.size() && value[i] == QLatin1Char('0')) ++i;
    // Reached by an absent tag, an empty value and plain zeros such as "00".
    if (i >= value.size()) return false;
    const QChar c = value[i];
    return QStringLiteral("YyTt123456789").contains(c);
}
