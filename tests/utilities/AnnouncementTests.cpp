// The announcement check against a small HTTP server on 127.0.0.1 run by the test itself, and
// the reading of the page's two meta tags.
#include "utilities/AnnouncementChecker.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <functional>

namespace {
// Runs the announcement checker against a local HTTP server and looks at what it posts, what it
// remembers and how often it fetches. A check sets the page address, starts the fetch, turns the
// main queue until the checker is idle, and then once more for the notification. The fixture seeds
// the stored last ID with 6, so a test can tell whether an announcement cleared it. A success
// blocks further fetches until the flag is cleared, whereas a failure leaves the checker free to
// try again. The remaining tests cover the configured address and the parsing of the meta tags
// without any network.
const QByteArray kPageWithBoth =
    "<html><head><meta name=\"varnhol-id\" content=\"7\">\n"
    "<meta name=\"varnhol-persistent\" content=\"true\"><title>News</title></head>"
    "<body>A new chapter is out.</body></html>";
const QByteArray kPageWithoutTags = "<html><head><title>Nothing new</title></head><body></body></html>";

// A one-page-per-path HTTP server. Paths it does not know get a 404; "/silent" never answers.
class PageServer {
public:
    // Kept as raw text so that a test can send headers that page() would not produce, such as a
    // redirect or a reply without a length.
    struct Response {
        QByteArray head;  // status line and headers, without the blank line
        QByteArray body;
    };

    PageServer()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; url() asks the
        // server which one it got.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, hence the loop. The socket is
            // also the context object of the inner connection, which therefore ends with the
            // socket.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The default type carries a charset on purpose: the notification is expected to give only
    // "text/html".
    void page(const QString& path, const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8")
    {
        m_responses[path] = {"HTTP/1.1 200 OK\r\nContent-Type: " + type +
                                 "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close",
                             body};
    }
    void respond(const QString& path, const Response& response) { m_responses[path] = response; }
    // Counts complete requests, including those for "/silent" and those answered with 404.
    int requests() const { return m_requests; }

private:
    // A request may arrive in pieces, so the bytes are gathered per socket until the blank line
    // that ends the headers. Only then is it counted and answered.
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        // The request line "GET /placard.html HTTP/1.1" splits at its blanks, and part 1 is the
        // path. It must be taken before the next line, since the buffer is a reference into the
        // hash and dangles once its entry is removed.
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        m_buffers.remove(socket);
        ++m_requests;
        if (path == QLatin1String("/silent")) return;  // keeps the connection open, says nothing
        const Response r = m_responses.value(path, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close", {}});
        socket->write(r.head + "\r\n\r\n" + r.body);
        // Qt closes the socket only after the pending bytes are written, so the reply is not cut
        // off. For a reply without a length, this close marks the end of the body.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_requests = 0;
};

// The checker works through the event loop, so waiting has to keep turning it; a plain sleep would
// stall both the server and the checker. The condition is tested once more at the end, so success
// on the last turn still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) DrainMainQueue(5);
    return done();
}

class Announcement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The observer captures the fixture, so TearDown has to remove it by this token before the
        // fixture is destroyed.
        token = NotificationCenter::defaultCenter().addObserver(
            kPlacardAvailableNotification, [this](const Notification& n) { posted << n; });
        // Any stored value would do for lastIDKept(); 6 also differs from the IDs 7 and 9 that the
        // pages carry.
        UserDefaults::standardUserDefaults().setInteger(6, "lastAnnouncementID");
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(token);
        // The defaults are shared by the process, so the seeded value must not reach other tests.
        UserDefaults::standardUserDefaults().removeObjectForKey("lastAnnouncementID");
    }
    // Runs one check of `path` to its end (and the main-queue turn that posts).
    void check(const QString& path)
    {
        checker.setPageURL(server.url(path));
        checker.checkForAnnouncement();
        // Without the wait the caller would read the flags of a check that is still running. A
        // timeout ends only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return !checker.currentlyChecking(); }));
        DrainMainQueue(0);
    }
    // Tells whether the key exists at all, not which value it holds.
    bool lastIDKept() const { return UserDefaults::standardUserDefaults().objectForKey("lastAnnouncementID").isValid(); }

    // Declared before the checker, so it is destroyed after it and the checker never outlives the
    // server it talks to.
    PageServer server;
    AnnouncementChecker checker;
    QList<Notification> posted;
    NotificationCenter::Token token = 0;
};
}  // namespace

TEST_F(Announcement, APageWithBothTagsIsAnnouncedAndShowsAgain)
{
    server.page("/placard.html", kPageWithBoth);
    check("/placard.html");
    EXPECT_TRUE(checker.checkSucceeded());
    // Must stop the test on failure, because the next line indexes the list.
    ASSERT_EQ(posted.size(), 1);
    const QVariantMap& info = posted[0].userInfo;
    EXPECT_EQ(posted[0].object, &checker);
    EXPECT_EQ(info.value("id").toInt(), 7);
    // The type is tested separately because toBool() would also accept the text "true" from the
    // page.
    EXPECT_EQ(info.value("persistent").typeId(), QMetaType::Bool);
    EXPECT_TRUE(info.value("persistent").toBool());
    EXPECT_EQ(info.value("data").toByteArray(), kPageWithBoth);
    EXPECT_EQ(info.value("type").toString(), "text/html");
    EXPECT_EQ(info.value("baseURL").toUrl(), server.url("/placard.html"));
    EXPECT_FALSE(lastIDKept()) << "a persistent announcement forgets that it was seen";
}

TEST_F(Announcement, AfterASuccessNothingIsFetchedUntilTheMenuClearsIt)
{
    server.page("/placard.html", kPageWithBoth);
    check("/placard.html");
    ASSERT_EQ(server.requests(), 1);
    // Called directly, not through check(), to see that the checker does not even become busy. The
    // short drain afterwards gives a stray request time to reach the server.
    checker.checkForAnnouncement();
    EXPECT_FALSE(checker.currentlyChecking());
    DrainMainQueue(20);
    EXPECT_EQ(server.requests(), 1);

    // Clearing the flag is all it takes: the same page is fetched and posted again, which makes
    // two requests and two notifications.
    checker.setCheckSucceeded(false);
    check("/placard.html");
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(posted.size(), 2);
}

TEST_F(Announcement, APageWithoutAnIdIsASuccessThatPostsNothing)
{
    server.page("/quiet.html", kPageWithoutTags);
    check("/quiet.html");
    EXPECT_TRUE(checker.checkSucceeded());
    EXPECT_TRUE(posted.isEmpty());
    // With no ID in the page the stored 6 is left alone, unlike after a persistent announcement.
    EXPECT_TRUE(lastIDKept());
}

TEST_F(Announcement, FailuresEndTheCheckAndTheNextCheckTriesAgain)
{
    // 300 * 1024 makes 307200 bytes. The valid ID 9 stands in front of them, so a checker that
    // read only the start of an oversized page would wrongly post it.
    const QByteArray large(300 * 1024, 'x');
    server.page("/large.html", "<meta name=\"varnhol-id\" content=\"9\">" + large);
    // The same page without a length: refused while it streams in.
    server.respond("/large-unsized.html",
                   {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close",
                    "<meta name=\"varnhol-id\" content=\"9\">" + large});
    // The server's redirect points to a local file, which must count as a failure and not be read.
    server.respond("/to-file.html", {"HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close", {}});
    server.page("/placard.html", kPageWithBoth);
    server.respond("/to-placard.html", {"HTTP/1.1 302 Found\r\nLocation: /placard.html\r\nContent-Length: 0\r\nConnection: close", {}});

    // Far below the 5000 ms of waitUntil(), so the checker's own timeout ends the check and not
    // the helper's.
    checker.setTimeoutMs(300);  // for the server that never answers
    // One checker goes through all the failures without being reset, so each round also shows that
    // the failure before it did not block the next check.
    for (const char* path : {"/large.html", "/large-unsized.html", "/silent", "/to-file.html", "/missing.html"}) {
        SCOPED_TRACE(path);
        check(path);
        EXPECT_FALSE(checker.checkSucceeded());
        EXPECT_FALSE(checker.currentlyChecking());
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_TRUE(lastIDKept());
    }
    check("/to-placard.html");  // an http redirect is followed
    EXPECT_TRUE(checker.checkSucceeded());
    ASSERT_EQ(posted.size(), 1);
    // The base address is that of the page finally reached, not of the redirect, so relative links
    // in the page resolve correctly.
    EXPECT_EQ(posted[0].userInfo.value("baseURL").toUrl(), server.url("/placard.html"));
}

TEST_F(Announcement, OnlyWebAddressesAreFetched)
{
    // Two schemes that are not web addresses, one text without a scheme, and one web scheme
    // without a host.
    for (const char* address : {"file:///etc/hosts", "ftp://127.0.0.1/placard.html", "not a url", "http://"}) {
        SCOPED_TRACE(address);
        checker.setPageURL(QUrl(QString::fromLatin1(address)));
        checker.checkForAnnouncement();
        EXPECT_FALSE(checker.currentlyChecking()) << "refused before anything starts";
        EXPECT_FALSE(checker.checkSucceeded());
    }
    EXPECT_EQ(server.requests(), 0);
}

TEST(AnnouncementAddress, ComesFromTheConfigurationTableByTheAppChapter)
{
    QTemporaryDir dir;
    QString why;
    // The lookup takes two steps, and the test supplies them one at a time: the chapter from
    // Info.plist, then the link for that chapter from Configuration.strings. At each stage the
    // message has to name the key that is absent.
    EXPECT_FALSE(AnnouncementChecker::pageURLFromBundle(Bundle(dir.path()), &why).isValid());
    EXPECT_TRUE(why.contains("AppChapter")) << "a bundle without an Info.plist: " << why.toStdString();

    WriteFileBytes(dir.filePath("Info.plist"),
                   "<plist version=\"1.0\"><dict><key>AppChapter</key><string>Sample</string></dict></plist>");
    // Emptied so that the message of the first stage cannot pass for that of the second.
    why.clear();
    EXPECT_FALSE(AnnouncementChecker::pageURLFromBundle(Bundle(dir.path()), &why).isValid());
    EXPECT_TRUE(why.contains("PlacardLink-Sample")) << why.toStdString();

    // The key joins "PlacardLink-" and the chapter, so "Sample" looks up "PlacardLink-Sample".
    WriteFileBytes(dir.filePath("Configuration.strings"),
                   "\"PlacardLink-Sample\" = \"https://news.invalid/sample/placard.html\";\n");
    EXPECT_EQ(AnnouncementChecker::pageURLFromBundle(Bundle(dir.path()), &why),
              QUrl("https://news.invalid/sample/placard.html"));
}

TEST(AnnouncementAddress, TheSharedCheckerIsOffUnderTheTestRunner)
{
    // Callers of the shared checker therefore have to allow for a null pointer.
    EXPECT_EQ(AnnouncementChecker::sharedChecker(), nullptr);
}

TEST(AnnouncementPage, MetaTags)
{
    // An ID of -1 means none could be read, while 0 and -3 are passed on as they are. The content
    // must be one whole number apart from blanks around it, so "7 and more" and "7.5" give -1, as
    // does 99999999999, which does not fit in 32 bits. The name has to come before the content,
    // and stray bytes that are not UTF-8 spoil the whole page. For persistence " 007" counts as
    // true, since the blank and the zeros before the 7 are passed over.
    const struct {
        const char* name;
        QByteArray page;
        int id;
        bool persistent;
    } cases[] = {
        {"both tags", kPageWithBoth, 7, true},
        {"no tags", kPageWithoutTags, -1, false},
        {"id only", "<meta name=\"varnhol-id\" content=\"12\">", 12, false},
        {"id with blanks", "<meta name=\"varnhol-id\" content=\" 12 \">", 12, false},
        {"id zero", "<meta name=\"varnhol-id\" content=\"0\">", 0, false},
        {"negative id", "<meta name=\"varnhol-id\" content=\"-3\">", -3, false},
        {"id with more after it", "<meta name=\"varnhol-id\" content=\"7 and more\">", -1, false},
        {"id with a fraction", "<meta name=\"varnhol-id\" content=\"7.5\">", -1, false},
        {"id too large", "<meta name=\"varnhol-id\" content=\"99999999999\">", -1, false},
        {"no closing quote", "<meta name=\"varnhol-id\" content=\"7", -1, false},
        {"other spelling", "<meta content=\"7\" name=\"varnhol-id\">", -1, false},
        {"not UTF-8", "<meta name=\"varnhol-id\" content=\"7\">\xff\xfe", -1, false},
        {"the first tag counts", "<meta name=\"varnhol-id\" content=\"4\"><meta name=\"varnhol-id\" content=\"5\">", 4, false},
        {"persistent YES", "<meta name=\"varnhol-persistent\" content=\"YES\">", -1, true},
        {"persistent 1", "<meta name=\"varnhol-persistent\" content=\"1\">", -1, true},
        {"persistent 007", "<meta name=\"varnhol-persistent\" content=\" 007\">", -1, true},
        {"persistent false", "<meta name=\"varnhol-persistent\" content=\"false\">", -1, false},
        {"persistent no", "<meta name=\"varnhol-persistent\" content=\"no\">", -1, false},
        {"persistent 0", "<meta name=\"varnhol-persistent\" content=\"0\">", -1, false},
        {"persistent empty", "<meta name=\"varnhol-persistent\" content=\"\">", -1, false},
    };
    // Both readers run on every page, so the ID rows also check that persistence defaults to
    // false, and the persistence rows that the ID stays -1.
    for (const auto& c : cases) {
        EXPECT_EQ(AnnouncementChecker::extractIDFrom(c.page), c.id) << c.name;
        EXPECT_EQ(AnnouncementChecker::extractPersistentFrom(c.page), c.persistent) << c.name;
    }
    // The tag is asked for without its "varnhol-" prefix, and the text comes back unparsed: "abc"
    // is returned here although it is no valid ID.
    EXPECT_EQ(AnnouncementChecker::extractMeta("id", "<meta name=\"varnhol-id\" content=\"abc\">"), "abc");
    EXPECT_TRUE(AnnouncementChecker::extractMeta("id", "<meta name=\"varnhol-id\" content=\"\">").isEmpty());
    EXPECT_FALSE(AnnouncementChecker::extractMeta("id", "<meta name=\"varnhol-id\" content=\"\">").isNull())
        << "an empty value is there, not absent";
    // A null result is kept for a missing tag; testing isEmpty() alone could not tell it from a
    // tag with empty content.
    EXPECT_TRUE(AnnouncementChecker::extractMeta("id", kPageWithoutTags).isNull());
}
