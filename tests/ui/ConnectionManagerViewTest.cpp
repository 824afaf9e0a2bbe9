// The connection-manager window's content against the stand-in: the waiting screen, a
// visitor's tab and card with its header and running time, the chat side page with the demo
// visitor's answer, and the close rules. With VELTHAR_SCREENSHOT_DIR set, the waiting screen and
// a connected client with its chat are saved there (cm-waiting.png, cm-chat.png).

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "QuorvaneMainOps.h"
#include "WindowTest.h"
#include "binding/PlatformFFI.h"
#include "models/chat/ChatModel.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/window/DesktopTabController.h"
#include "models/window/WindowModels.h"
#include "ui/chat/ChatPage.h"
#include "ui/cm/CmHeader.h"
#include "ui/cm/ConnectionCard.h"
#include "ui/cm/FileTransferLogPage.h"
#include "ui/itemmodels/CmFileLogListModel.h"
#include "ui/pages/DesktopServerPage.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixture that shows the whole connection-manager page with hooks that only note what they are
// asked in calls, so the page outlives a "close" and a test can go on with it. connect() lets a
// visitor in and returns once its card exists. From there a test reaches the card's header, the
// side page and the close rules through manager(), feeds removals straight into the server model,
// and moves the window's clock to let time pass.
class CmWindowView : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        control().request({{"cmd", "cmReset"}});
        m_window = &openedWindow(u"cm"_s);
        m_window->setDesktopType(DesktopType::cm);
        FFI &global = m_window->createGlobalFfi();
        m_server = &m_window->windowModels().serverModel();
        global.setCmFileModel(new CmFileModel(*m_window, *m_server, &global));
        m_chat = qobject_cast<ChatModel *>(global.chatModel());
        // The cast gives null if the global session holds another kind of chat model. A fatal
        // failure in SetUp() also keeps the test body from running.
        ASSERT_NE(m_chat, nullptr);
        ChatModel::WindowHooks chatHooks;
        // Reads m_page when it is called, not now: the page is made further down, so the hook must
        // not run before that.
        chatHooks.setCmWindowBounds = [this](QSize size) { m_page->resize(size); };
        m_chat->setWindowHooks(chatHooks);
        ConnectionManager::Hooks hooks;
        hooks.panel.closeWindow = [this] { calls << u"close"_s; };
        // Answers at once with the value confirm has at that moment, so a test can change the
        // answer between two closes.
        hooks.confirmClose = [this] {
            calls << u"ask"_s;
            return QtFuture::makeReadyFuture(confirm);
        };
        // Titles go into the same list as the closes and questions, which is why the tests filter
        // it or clear it before comparing.
        hooks.setTitle = [this](const QString &peer) { calls << u"title "_s + peer; };
        m_page = std::make_unique<DesktopServerPage>(*m_window, *m_server, *m_chat, hooks);
        m_page->resize(300, 490);
        m_page->show();
        // Started after the page is built and shown, so the page is already there for the first
        // client events.
        testcore::resultOf(m_server->startService());
    }
    void TearDown() override
    {
        // The page was given references to the window and its models, so it goes before the base
        // class ends them.
        m_page.reset();
        WindowTest::TearDown();
    }

    ConnectionManager &manager() { return m_page->manager(); }
    ServerModel &server() { return *m_server; }
    ChatModel &chat() { return *m_chat; }
    // Takes further request fields in extra, such as {"authorized", true}; the command, name and
    // peer id are set here and replace any given.
    int connect(const char *name, nlohmann::json extra = nlohmann::json::object())
    {
        extra["cmd"] = "cmConnect";
        extra["name"] = name;
        extra["peer_id"] = "123456789";
        const int id = control().request(extra)["id"];
        // EXPECT and not ASSERT, since an ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return manager().card(id) != nullptr; }));
        return id;
    }
    // Waits until the option is stored. The tests that click the side page button call it before
    // connecting and then click without moving the clock.
    void allowRemoteClicks()
    {
        testcore::resultOf(m_window->platformFFI().mainOps().mainSetLocalOption(
            u"allow-remote-cm-modification"_s, u"Y"_s));
    }
    void save(const char *name)
    {
        // Runs even when no picture is wanted, so the test handles its events the same way with
        // and without the variable.
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
            return;
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        ASSERT_TRUE(m_page->grab().save(dir.filePath(QString::fromLatin1(name))));
    }

    QStringList calls;
    bool confirm = false;
    std::unique_ptr<DesktopServerPage> m_page;
    WindowContext *m_window = nullptr;

private:
    ServerModel *m_server = nullptr;
    ChatModel *m_chat = nullptr;
};

TEST_F(CmWindowView, AVisitorsCardCountsItsTimeFromTheAcceptance)
{
    EXPECT_TRUE(manager().waiting());
    auto *waiting = m_page->findChild<QLabel *>(u"cmWaitingText"_s);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    save("cm-waiting.png");

    const int id = connect("Ada");
    EXPECT_FALSE(manager().waiting());
    CmHeader *header = manager().card(id)->header();
    EXPECT_TRUE(header->statusText().startsWith(u"Request access to your device"_s));
    EXPECT_FALSE(header->sidePageButton()->isVisible());
    clock().advance(5s);
    // The five seconds have passed on the window's clock, yet the count is still zero because the
    // client has not been accepted.
    EXPECT_EQ(header->connectedFor(), 0s) << "a pending client's time does not run";
    // The title carries the peer id that connect() sends, not the visitor's name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.contains(u"title 123456789"_s); }))
        << "the shown client names the window";

    testcore::resultOf(server().sendLoginResponse(id, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().client(id)->authorized; }));
    EXPECT_TRUE(header->sidePageButton()->isVisible());
    clock().advance(3s);
    // Only the three seconds since the acceptance count, not the five before it.
    EXPECT_EQ(header->connectedFor(), 3s);
    EXPECT_TRUE(header->statusText().endsWith(u"00:00:03"_s)) << header->statusText().toStdString();

    // With "close" as "false" the card stays and shows the end of the connection, so the header
    // pointer taken above can still be used.
    server().onClientRemove({{u"name"_s, u"on_client_remove"_s}, {u"id"_s, QString::number(id)},
        {u"close"_s, u"false"_s}});
    clock().advance(10s);
    EXPECT_EQ(header->connectedFor(), 3s) << "the time stops with the connection";
    EXPECT_TRUE(header->statusText().startsWith(u"Disconnected"_s));
}

TEST_F(CmWindowView, ChatInTheSidePageReachesTheVisitorAndShowsItsAnswer)
{
    allowRemoteClicks();
    const int id = connect("Ada", {{"authorized", true}});
    CmHeader *header = manager().card(id)->header();
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->sidePageButton()->isVisible(); }));
    QTest::mouseClick(header->sidePageButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat().isShowCMSidePage(); }));
    // Opening the chat widens the page through the setCmWindowBounds hook of the fixture. The page
    // began 300 wide, 298 inside its frame, so the client part keeps its width and the side page
    // is added to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().width() == 698; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(manager().sidePage(), manager().chatPage());
    // Inside the one-pixel frame the page is 698 wide: a side page of 400, a client page of 298.
    EXPECT_EQ(manager().sidePage()->width(), 400);
    EXPECT_EQ(manager().clientPage()->width(), 298);

    auto *input = manager().chatPage()->findChild<QPlainTextEdit *>(u"chatInput"_s);
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, u"Hello Ada"_s);
    // Return sends the text and empties the field, which is checked below.
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("cm_send_chat").empty(); }));
    EXPECT_EQ(control().lastArgs("cm_send_chat"),
        (nlohmann::json {{"connId", id}, {"msg", "Hello Ada"}}));
    EXPECT_TRUE(input->toPlainText().isEmpty());
    // The demo visitor answers every message.
    QAbstractItemModel *rows = manager().chatPage()->messages()->model();
    // The answer comes some time after the message, so the test waits for it as the last row. The
    // count guards the index and leaves the sent message as the row before.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return rows->rowCount() >= 3
            && rows->index(rows->rowCount() - 1, 0).data().toString() == u"Received: Hello Ada"_s;
    }));
    // This role is true for a message written on this side: false for the visitor's answer, true
    // for the "Hello Ada" just above it.
    EXPECT_FALSE(rows->index(rows->rowCount() - 1, 0).data(Qt::UserRole + 2).toBool());
    EXPECT_TRUE(rows->index(rows->rowCount() - 2, 0).data(Qt::UserRole + 2).toBool());
    save("cm-chat.png");

    // A visitor that left can be read, not written to.
    server().onClientRemove({{u"name"_s, u"on_client_remove"_s}, {u"id"_s, QString::number(id)},
        {u"close"_s, u"false"_s}});
    // The chat page remains in place after the visitor has left; only its input field goes.
    EXPECT_TRUE(manager().chatPage()->readOnly());
    EXPECT_FALSE(input->isVisible());
}

TEST_F(CmWindowView, AFileVisitorsTransferFillsTheFileLogSidePage)
{
    allowRemoteClicks();
    // The file transfer flag makes the file log the side page, where the previous test got the
    // chat from the same button.
    const int id = connect("Ada", {{"authorized", true}, {"is_file_transfer", true}});
    CmHeader *header = manager().card(id)->header();
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->sidePageButton()->isVisible(); }));
    QTest::mouseClick(header->sidePageButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat().isShowCMSidePage(); }));
    QCoreApplication::processEvents();
    FileTransferLogPage *log = manager().fileLogPage();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(manager().sidePage(), log) << "a file visitor's side page is its file log";
    // Nothing has been transferred yet, so the page shows its empty state; the finished transfer
    // below has to end that.
    EXPECT_TRUE(log->showsEmpty());

    // The directory is deleted with this object, so it has to live until the transfer is done.
    QTemporaryDir visitor;
    QFile file(visitor.filePath(u"report.pdf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300000, 'x'));
    // Closing writes out what is still buffered, so the core finds all 300000 bytes when it opens
    // the file.
    file.close();
    control().request({{"cmd", "cmTransfer"}, {"id", id}, {"direction", "send"},
        {"path", file.fileName().toStdString()}});
    QAbstractItemModel *rows = log->rows()->model();
    // The row can be there before the transfer has ended, so the count alone is not enough: the
    // test also waits for it to leave the running state with its full size.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return rows->rowCount() == 1
            && !rows->index(0, 0).data(CmFileLogListModel::InProgressRole).toBool()
            && rows->index(0, 0).data(CmFileLogListModel::TotalSizeRole).toLongLong() == 300000;
    }));
    EXPECT_FALSE(log->showsEmpty());
    EXPECT_TRUE(rows->index(0, 0).data().toString().contains(u"report.pdf"_s));
    save("cm-file-log.png");
}

TEST_F(CmWindowView, ClosingAsksOnlyWithSeveralClientsAndTheOptionOn)
{
    connect("Ada");
    // The close is only noted by the hook, so Ada still counts when Bob joins and the next close
    // finds two clients.
    EXPECT_TRUE(testcore::resultOf(manager().handleWindowCloseButton()));
    // Filtered because connecting has put a title into the same list.
    EXPECT_EQ(calls.filter(u"close"_s).size(), 1);
    EXPECT_FALSE(calls.contains(u"ask"_s)) << "a single client closes without asking";

    connect("Bob");
    calls.clear();
    confirm = false;
    // The refused question gives false and leaves out the close; the same call with confirm set to
    // true then gives both.
    EXPECT_FALSE(testcore::resultOf(manager().handleWindowCloseButton()));
    EXPECT_EQ(calls.filter(u"ask"_s).size(), 1);
    EXPECT_TRUE(calls.filter(u"close"_s).isEmpty());
    confirm = true;
    EXPECT_TRUE(testcore::resultOf(manager().handleWindowCloseButton()));
    EXPECT_EQ(calls.filter(u"close"_s).size(), 1);

    // With "enable-confirm-closing-tabs" off the window closes without asking.
    testcore::resultOf(m_window->platformFFI().mainOps().mainSetLocalOption(
        u"enable-confirm-closing-tabs"_s, u"N"_s));
    calls.clear();
    EXPECT_TRUE(testcore::resultOf(manager().handleWindowCloseButton()));
    // The list was cleared just before, so comparing all of it also rules out a question.
    EXPECT_EQ(calls, QStringList {u"close"_s});
}

TEST_F(CmWindowView, TheLastTabRemovedClosesTheWindow)
{
    const int id = connect("Ada");
    // With "close" as "true" the card goes too, and as it was the only one the window is asked to
    // close before this call returns.
    server().onClientRemove({{u"name"_s, u"on_client_remove"_s}, {u"id"_s, QString::number(id)},
        {u"close"_s, u"true"_s}});
    EXPECT_TRUE(calls.contains(u"close"_s));
    // A selection key that names no client changes nothing.
    const MessageKey before = chat().activeKey();
    // The first key cannot be read as a number; the second can, but no client has that id. In both
    // cases the chat has to keep the key it had.
    manager().onTabSelected(u"not a number"_s);
    manager().onTabSelected(u"4242"_s);
    EXPECT_EQ(chat().activeKey().connId, before.connId);
}

} // namespace
