// The announcement check: fetches the chapter's announcement page (the "placard") in the
// background and, when the page carries an announcement number, posts
// kPlacardAvailableNotification on the main queue with the page. The screens that hear it
// compare the number with the setting "lastAnnouncementID" and decide whether to show it.
//
// The page is read only for two meta tags:
//   <meta name="varnhol-id" content="7">          the announcement number (an integer)
//   <meta name="varnhol-persistent" content="1">  show it again each launch
// Only http(s) addresses are fetched (redirects too), the page is capped in size and time, and
// nothing in it changes any setting but the removal of "lastAnnouncementID" for a persistent one.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class Bundle;
class QNetworkAccessManager;
class QNetworkReply;

// Object: the checker. User info: "baseURL" (QUrl), "data" (the page's bytes), "type" (its MIME
// type), "persistent" (bool), "id" (int, above 0).
inline const QString kPlacardAvailableNotification = QStringLiteral("kPlacardAvailableNotification");

class AnnouncementChecker {
public:
    // The one checker; nullptr under the test runner unless a test turns it on. Main thread.
    static AnnouncementChecker* sharedChecker();
    static void setEnabledUnderTests(bool enabled);

    AnnouncementChecker();
    ~AnnouncementChecker();
    AnnouncementChecker(const AnnouncementChecker&) = delete;
    AnnouncementChecker& operator=(const AnnouncementChecker&) = delete;

    // A page was fetched in this run: no further fetch until it is cleared (the main menu
    // clears it each time it shows).
    bool checkSucceeded() const { return m_checkSucceeded; }
    void setCheckSucceeded(bool succeeded) { m_checkSucceeded = succeeded; }
    bool currentlyChecking() const { return m_currentlyChecking; }

    // Starts a fetch unless one is under way or one has succeeded.
    void checkForAnnouncement();

    // The page's address: the strings table "Configuration" of the bundle, key
    // "PlacardLink-<chapter>" with the Info.plist's "AppChapter". An invalid URL, and why in
    // `why`, when the bundle does not say.
    static QUrl pageURLFromBundle(const Bundle& bundle, QString* why);
    // Another address than the main bundle's (tests; an empty URL goes back to the bundle's).
    void setPageURL(const QUrl& url) { m_pageURL = url; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The content of <meta name="varnhol-<name>" content="...">: a null string when the tag
    // is absent, has no closing quote, or the page is not UTF-8.
    static QString extractMeta(const QString& name, const QByteArray& page);
    // The "id" as an integer; -1 when absent or not an integer.
    static int extractIDFrom(const QByteArray& page);
    // The "persistent" value read as a boolean (a leading Y, y, T, t or digit 1-9); NO when absent.
    static bool extractPersistentFrom(const QByteArray& page);

private:
    void finished(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    QUrl m_pageURL;
    int m_timeoutMs;
    bool m_checkSucceeded = false;
    bool m_currentlyChecking = false;
};
