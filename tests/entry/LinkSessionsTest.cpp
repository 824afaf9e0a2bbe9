// Requests that reach the main window as links, command-line flags, later starts or "connect"
// calls, and the session windows they ask for: each new window's arguments are recorded.

#include "EntryTest.h"
#include "LogCapture.h"
#include "app/ConnectHelper.h"
#include "app/ProcessServices.h"
#include "app/UriLinks.h"
#include "app/WindowBus.h"
#include "platform/DeepLinks.h"

using namespace Qt::StringLiterals;

// Sends requests into the main window and compares the arguments of the session windows they open.
// SetUp starts the main window and then replaces the window starter, so a new session window is
// only noted in m_opened. Requests enter through urilinks::handleUriLink, DeepLinks::deliver or
// connecthelper::connect. Tests then take the recorded arguments in order with nextOpened, or
// confirm with nothingOpens that none were added.
class LinkSessions : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        // The main window starts first, with the real starter still in place; the replacement
        // below needs m_main as the parent of its owner objects.
        m_main = &startMain();
        // New session windows are only recorded.
        services().windows().setWindowStarter([this](const QStringList &arguments) {
            // A sub-window's command line is "multi_window", the window id and the JSON, so index
            // 2 is the JSON. value() gives an empty text if the list is shorter.
            m_opened.append(arguments.value(2));
            // As a child of the main window's runtime, the owner lives until that runtime is
            // destroyed.
            auto *owner = new QObject(m_main);
            return MultiWindowHost::StartedWindow {nullptr, owner};
        });
    }

    WindowContext &main() { return m_main->context(); }
    /// The arguments of the next window that opens.
    QString nextOpened()
    {
        QuorvaneMultiWindowManager &windows = main().multiWindowManager();
        auto registered = [&windows] {
            const QList<WindowType> &kinds = sessionWindowTypes();
            return std::any_of(kinds.begin(), kinds.end(),
                [&windows](WindowType kind) { return !windows.windowsOf(kind).isEmpty(); });
        };
        // Waits for the registration as well as the record. Clearing the kinds before the window
        // is registered would leave it there, and a later request could go to it instead of
        // opening a new one.
        const bool opened
            = QTest::qWaitFor([&] { return !m_opened.isEmpty() && registered(); }, 5000);
        // Later requests of the same kind make new windows too.
        for (WindowType kind : sessionWindowTypes())
            windows.clearWindowType(kind);
        // After a timeout this text is returned, which matches no expected JSON, so the caller's
        // comparison fails and shows why.
        return opened ? m_opened.takeFirst() : u"(no window)"_s;
    }
    // Looks once after the barrier instead of waiting out a timeout. It removes nothing, so
    // arguments a test has not taken yet also make it false.
    bool nothingOpens()
    {
        control().barrier();
        return m_opened.isEmpty();
    }

    // Filled by the starter and emptied from the front by nextOpened. An entry left behind would
    // be taken for the answer to the next request.
    QStringList m_opened;

private:
    // Not owned: the runtime belongs to the fixture's AppEntry and is valid until TearDown.
    WindowRuntime *m_main = nullptr;
};

TEST_F(LinkSessions, FlagsAndLinksOpenTheirKindOfSession)
{
    // The JSON is compared as text, so key order and explicit nulls count. The last kind wins:
    // "--connect 1 --file-transfer 2" gives type 2 with id 2. A switch_uuid is kept for remote
    // desktop but dropped for file transfer, and a request for approval turns the password "pw"
    // into null. In links, parameter names ignore case. In the last row "relay" is taken out of
    // the id while "key" stays, and forceRelay is true in spite of "relay=0".
    const struct {
        QStringList request;
        const char *arguments;
    } cases[] = {
        {{u"--connect"_s, u"123"_s, u"--password"_s, u"pw"_s, u"--switch_uuid"_s, u"u-1"_s,
             u"--relay"_s},
            R"({"type":1,"id":"123","password":"pw","forceRelay":true,"switch_uuid":"u-1"})"},
        {{u"--play"_s, u"123"_s}, R"({"type":1,"id":"123","password":null,"forceRelay":false})"},
        {{u"--file-transfer"_s, u"123"_s, u"--switch_uuid"_s, u"u-1"_s},
            R"({"type":2,"id":"123","password":null,"forceRelay":false})"},
        {{u"--view-camera"_s, u"123"_s},
            R"({"type":3,"id":"123","password":null,"forceRelay":false})"},
        {{u"--port-forward"_s, u"123"_s},
            R"({"type":4,"id":"123","password":null,"forceRelay":false,"isRDP":false})"},
        {{u"--rdp"_s, u"123"_s},
            R"({"type":4,"id":"123","password":null,"forceRelay":false,"isRDP":true})"},
        {{u"--terminal"_s, u"123"_s},
            R"({"type":5,"id":"123","password":null,"forceRelay":false,"isSharedPassword":null,"connToken":null})"},
        {{u"--connect"_s, u"123"_s, u"--password"_s, u"pw"_s, u"--request-approval"_s},
            R"({"type":1,"id":"123","password":null,"forceRelay":false,"loginMethod":"request-approval"})"},
        {{u"--connect"_s, u"1"_s, u"--file-transfer"_s, u"2"_s},
            R"({"type":2,"id":"2","password":null,"forceRelay":false})"},
        // Links, with their scheme's prefix first.
        {{u"velthar://123456789"_s},
            R"({"type":1,"id":"123456789","password":null,"forceRelay":false})"},
        {{u"velthar://connect/123?PASSWORD=pw&Request-Approval=true"_s},
            R"({"type":1,"id":"123","password":null,"forceRelay":false,"loginMethod":"request-approval"})"},
        {{u"velthar://123456789/r?key=k&relay=0"_s},
            R"({"type":1,"id":"123456789/r?key=k","password":null,"forceRelay":true})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.request.join(u' ').toStdString());
        // Stops at a refused request, since nextOpened would then only run into its timeout.
        ASSERT_TRUE(urilinks::handleUriLink(main(), c.request));
        EXPECT_EQ(nextOpened(), QString::fromUtf8(c.arguments));
    }
}

TEST_F(LinkSessions, RefusedRequestsOpenNothing)
{
    LogCapture log;
    // An id that is too short or holds a blank or a comma is refused, as is a flag without its
    // value, or a password without any kind of session.
    const QStringList refused[] = {
        {u"velthar://12"_s},
        {u"velthar://config/x"_s},
        {u"--connect"_s, u"12 3"_s},
        {u"--connect"_s, u"1,2"_s},
        {u"--connect"_s, u"123"_s, u"--password"_s},
        {u"--password"_s, u"pw"_s},
    };
    for (const QStringList &request : refused) {
        SCOPED_TRACE(request.join(u' ').toStdString());
        EXPECT_FALSE(urilinks::handleUriLink(main(), request));
    }
    // One look after the loop covers all the rows, because nothing has been taken from m_opened.
    EXPECT_TRUE(nothingOpens());
    // With an empty argument list, the link is passed as the third parameter instead.
    EXPECT_FALSE(urilinks::handleUriLink(main(), {}, u"not a link"_s));
    EXPECT_FALSE(log.matching(u"is not acceptable"_s).isEmpty());
}

TEST_F(LinkSessions, AnAdministratorTerminalSetsItsVariableEvenWhenALaterKindWins)
{
    // Cleared first, so that a value inherited from the environment cannot satisfy the check
    // below.
    qunsetenv("IS_TERMINAL_ADMIN");
    ASSERT_TRUE(
        urilinks::handleUriLink(main(), {u"--terminal-admin"_s, u"1"_s, u"--connect"_s, u"2"_s}));
    // The later "--connect 2" decides the window, yet the variable set while reading
    // "--terminal-admin" stays.
    EXPECT_EQ(nextOpened(), uR"({"type":1,"id":"2","password":null,"forceRelay":false})"_s);
    EXPECT_EQ(qgetenv("IS_TERMINAL_ADMIN"), "Y");
    // The environment belongs to the whole process, so later tests would otherwise see the
    // variable.
    qunsetenv("IS_TERMINAL_ADMIN");
}

TEST_F(LinkSessions, LaterStartsHandOverLinksAndBareStarts)
{
    DeepLinks &links = services().deepLinks();
    // A later start delivers its arguments as a list, so links and plain flags take the same way
    // and must give the same JSON as a direct request.
    links.deliver({u"velthar://file-transfer/555?password=pw"_s});
    EXPECT_EQ(nextOpened(), uR"({"type":2,"id":"555","password":"pw","forceRelay":false})"_s);
    links.deliver({u"--view-camera"_s, u"556"_s});
    EXPECT_EQ(nextOpened(), uR"({"type":3,"id":"556","password":null,"forceRelay":false})"_s);

    // A bare start brings the main window forward.
    main().nativeWindow()->hide();
    // The window was hidden just before, so its being visible again can only come from this empty
    // delivery.
    links.deliver({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().nativeWindow()->isVisible(); }));
    EXPECT_TRUE(nothingOpens());
}

TEST_F(LinkSessions, ConnectRemovesBlanksResolvesRelaysAndCarriesEveryValue)
{
    // The blanks go first, so the core is asked about "123456789/r". It answers "123456789", and
    // because that differs from what was asked, forceRelay becomes true although the request never
    // set it. Links and flags, by contrast, refuse an id with blanks.
    ConnectRequest request;
    request.id = u"123 456 789/r"_s;
    testcore::waitFor(connecthelper::connect(main(), request));
    EXPECT_EQ(control().lastArgs("main_handle_relay_id")["id"], "123456789/r");
    EXPECT_EQ(nextOpened(), uR"({"type":1,"id":"123456789","password":null,"forceRelay":true})"_s)
        << "an id the core changed is reached through a relay";

    // From a session window: the main window opens the session with every value.
    WindowContext other(services(), {});
    testcore::resultOf(other.initPlatform(u"remote"_s));
    // This context plays session window 9, so connect cannot treat it as the main window and has
    // to pass the request on.
    other.setSubWindowRole(9, WindowType::RemoteDesktop);
    other.setDesktopType(DesktopType::remote);
    // Starts from default values, so nothing of the first request is carried into the second.
    request = {};
    request.id = u"777"_s;
    request.isViewCamera = true;
    request.password = u"pw"_s;
    request.isSharedPassword = true;
    request.connToken = u"tok"_s;
    request.loginMethod = u"request-approval"_s;
    testcore::waitFor(connecthelper::connect(other, request));
    // nextOpened watches the main window's manager, so an answer here shows that the main window
    // opened the session. Unlike the command line, this way keeps the password beside the
    // "request-approval" login method. The three optional keys appear because the request set
    // them.
    EXPECT_EQ(nextOpened(),
        uR"({"type":3,"id":"777","password":"pw","forceRelay":false,)"
        uR"("isSharedPassword":true,"connToken":"tok","loginMethod":"request-approval"})"_s);
}
