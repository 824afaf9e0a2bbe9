// The installer window's page over the stand-in: one "install" tab that cannot be closed, what
// the path row, the choice rows and the notice show, which controls react while the printer is
// probed and while installing, the warning line under each path, the folder dialog and the
// error dialog, and how "Cancel" ends the window and the program.

#include "ui/pages/InstallPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "InstallRecord.h"
#include "LogCapture.h"
#include "TitleBarTest.h"
#include "common/Async.h"
#include "models/install/InstallModel.h"
#include "models/session/FFI.h"
#include "ui/pages/install/AgreementNotice.h"
#include "ui/pages/install/InstallDirectoryWarning.h"
#include "ui/pages/install/InstallOptionRow.h"
#include "ui/widgets/DesktopTab.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Takes the addresses the URL launcher is asked to open, instead of a browser.
class RecordingUrlHandler : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of opening, so comparing the whole list with a single address also proves
    // that nothing was opened twice.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices finds this method by its name, given as the string "open", so it has to
    // stay a slot that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The fixture holds plain pointers to the context, window and page of the latest showInstaller()
// call. The accessors dereference them unchecked, so a test has to call showInstaller() first; a
// second call in the same test moves every accessor to the new window.
class InstallPageTest : public TitleBarTest
{
protected:
    // Prepares the two kinds of target folder the tests choose between: "full" holds one file,
    // "empty" exists but has nothing in it. The base fixture is set up first.
    void SetUp() override
    {
        TitleBarTest::SetUp();
        QDir(m_dir.path()).mkpath(u"full"_s);
        QFile file(m_dir.filePath(u"full/app.exe"_s));
        // Opening for writing creates the file; its content doesn't matter, because one entry is
        // enough to make the folder count as not empty.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDir(m_dir.path()).mkpath(u"empty"_s);
    }

    QString full() const { return m_dir.filePath(u"full"_s); }
    QString empty() const { return m_dir.filePath(u"empty"_s); }

    /// The installer window over the stand-in with these settings; the folder picker answers
    /// `picked`.
    InstallPage &showInstaller(const nlohmann::json &settings = nlohmann::json::object())
    {
        // The settings go in before the context, its global FFI and the page exist, so nothing is
        // built on the previous configuration. Keep this order when adding steps.
        control().config(settings);
        m_context = &openedWindow();
        m_context->createGlobalFfi();
        // The page is created inside the window's builder, which stores the pointer in m_page on
        // the way out. The folder picker captures the fixture, not a value, so it reads `picked`
        // at the moment of the click and a test can change the answer between two clicks.
        m_app = &show(*m_context, [this](AppWindow &window) {
            return m_page = new InstallPage(window, [this] { return async::ready(picked); });
        });
        return *m_page;
    }
    InstallPage &page() { return *m_page; }
    InstallModel &model() { return m_page->body().model(); }
    AppWindow &app() { return *m_app; }
    WindowContext &context() { return *m_context; }

    // Looks a widget up by object name in the whole window, dialogs included. A missing widget
    // throws instead of returning null, which GoogleTest reports as a failure of that test, so
    // callers can chain on the reference without a check.
    template <class T> T &find(const QString &name)
    {
        T *found = m_app->findChild<T *>(name);
        if (!found)
            throw std::runtime_error("no " + name.toStdString());
        return *found;
    }
    QPushButton &button(const QString &name) { return find<QPushButton>(name); }
    // Null while no such dialog is open, so tests use it both to wait for the dialog and to prove
    // that it has gone.
    QWidget *dialog() { return m_app->findChild<QWidget *>(u"installDirectoryDialog"_s); }
    /// Which buttons react: Change Path, Accept and Install, Run without install, Cancel.
    QList<bool> reacting()
    {
        // The positions matter, since tests compare the whole list: {false, false, false, true}
        // means that Cancel alone reacts. It throws when a button is missing, so it can't be used
        // with "hide-run-without-install" set.
        return {button(u"changePath"_s).isEnabled(), button(u"install"_s).isEnabled(),
            button(u"runWithoutInstall"_s).isEnabled(), button(u"cancel"_s).isEnabled()};
    }
    // Asks for visibility relative to the page, so the answer reflects the bar's own shown or
    // hidden state and not whether the window is on screen.
    bool progressShown() { return find<QProgressBar>(u"installProgress"_s).isVisibleTo(m_page); }
    // Returns the warning line of the current path once its check has finished; before that its
    // text and visibility mean nothing yet. Call it after the model has taken the new path,
    // otherwise it returns the line of the old one. EXPECT is used because the fatal ASSERT macros
    // need a function that returns void.
    InstallDirectoryWarning &settledWarning()
    {
        InstallDirectoryWarning *line = m_page->body().warning();
        EXPECT_TRUE(line);
        EXPECT_TRUE(QTest::qWaitFor([line] { return line->isSettled(); }));
        return *line;
    }
    // Counts the install requests that reached the core, so 0 proves that nothing was started and
    // 1 that a press was not sent twice.
    int installations() { return int(control().calls("install_install_me").size()); }
    /// Waits until the core carried out the installation and recorded it (options, path).
    bool waitForRecord(const QPair<QString, QString> &expected)
    {
        // The record is polled because the installation is carried out asynchronously; both
        // options and path have to match.
        return QTest::qWaitFor([&] { return testcore::installRecord(dataDir()) == expected; });
    }

    // What the folder picker answers on the next "Change Path"; no value stands for a picker the
    // user cancelled.
    std::optional<QString> picked;

private:
    // The folder is removed together with the fixture, and each test gets its own fixture, so
    // files left by one test can't change another's warnings.
    QTemporaryDir m_dir;
    WindowContext *m_context = nullptr;
    AppWindow *m_app = nullptr;
    InstallPage *m_page = nullptr;
};

TEST_F(InstallPageTest, OneInstallTabThatCannotBeClosedShowsTheProposedPathAndTheNotice)
{
    InstallPage &page = showInstaller({{"install-path", empty().toStdString()}});
    DesktopTabController &tabs = *page.desktopTab().tabs();
    ASSERT_EQ(tabs.length(), 1);
    EXPECT_EQ(tabs.tabs().constFirst().key, u"install"_s);
    EXPECT_EQ(tabs.tabs().constFirst().label, u"install"_s);
    EXPECT_FALSE(tabs.tabs().constFirst().closable);
    // Compares addresses: the registry has to hand out the very controller this page uses, not an
    // equal one.
    EXPECT_EQ(context().registry().find<DesktopTabController>(), &tabs);
    EXPECT_EQ(page.desktopTab().currentPage(), &page.body());

    EXPECT_EQ(find<QLabel>(u"installTitle"_s).text(), u"Installation"_s);
    QLineEdit &path = find<QLineEdit>(u"path"_s);
    EXPECT_EQ(path.text(), empty());
    EXPECT_TRUE(path.isReadOnly());
    // The labels are collected in the order findChildren returns the rows. Other tests rely on
    // that order when they pick a row by index: 0 is the start menu, 1 the desktop icon, 2 the
    // printer.
    QStringList rows;
    for (const InstallOptionRow *row : page.findChildren<InstallOptionRow *>())
        rows.append(row->findChild<QLabel *>()->text());
    EXPECT_EQ(rows,
        (QStringList {u"Create start menu shortcuts"_s, u"Create desktop icon"_s,
            u"Install Velthar Printer"_s}));
    QPushButton &link = button(u"agreementLink"_s);
    EXPECT_EQ(link.text(), u"End-user license agreement"_s);
    EXPECT_EQ(link.toolTip(), AgreementNotice::agreementUrl().toString());
    EXPECT_TRUE(AgreementNotice::agreementUrl().isValid());

    RecordingUrlHandler launcher;
    // The handler is registered for the https scheme alone, so the click is caught here because
    // the agreement address uses https; with another scheme it would go to the system.
    QDesktopServices::setUrlHandler(u"https"_s, &launcher, "open");
    link.click();
    // URL handlers are global to the process, so this one is taken off before `launcher` goes out
    // of scope and before other tests run.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    EXPECT_EQ(launcher.opened, QList<QUrl> {AgreementNotice::agreementUrl()});
}

TEST_F(InstallPageTest, RunWithoutInstallIsThereUnlessTheCoreAnswersTrue)
{
    // The setting is a string: "" leaves the button in place and "1" hides it. Both rounds run in
    // one test, the second in a newly opened window.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        showInstaller({{"hide-run-without-install", hide ? "1" : ""}});
        EXPECT_EQ(app().findChild<QPushButton *>(u"runWithoutInstall"_s) != nullptr, !hide);
    }
    // By now the helpers look into the second window, the one with the hidden button. find()
    // throws for a missing widget, so these bare calls are themselves the check.
    button(u"install"_s); // the other buttons are there either way
    button(u"cancel"_s);
}

TEST_F(InstallPageTest, RunWithoutInstallAsksTheCoreAndOutlivesItsFailure)
{
    showInstaller();
    // The first press is answered normally, which proves that the request reaches the core before
    // the failure is scripted below.
    button(u"runWithoutInstall"_s).click();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return control().calls("install_run_without_install").size() == 1; }));

    // Capturing starts before the failing press, so the message can't be written before anyone
    // listens.
    const LogCapture log;
    control().script(
        "install_run_without_install", {{"fail", {{"code", "E"}, {"message", "no such file"}}}});
    button(u"runWithoutInstall"_s).click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&log] { return !log.matching(u"Failed to run without installation"_s).isEmpty(); }));
    // Taking the first match is safe because the wait above has asserted that there is one. The
    // core's own message has to appear in the log line, not just the general text.
    EXPECT_TRUE(log.matching(u"Failed to run without installation"_s)
                    .constFirst()
                    .contains(u"no such file"_s));
    EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));
    EXPECT_EQ(installations(), 0);
}

TEST_F(InstallPageTest, WhileThePrinterIsProbedOnlyCancelReacts)
{
    // The core gives no answer to this query, so the page stays in its probing state until the
    // model's timeout passes.
    control().script("main_get_common", {{"silent", true}});
    // The stored options ask for the printer, so the unchecked box at the end comes from the
    // unanswered probe and not from a choice that was off to begin with.
    showInstaller({{"install-options", R"({"PRINTER":"1"})"}});
    EXPECT_EQ(reacting(), (QList<bool> {false, false, false, true}));
    EXPECT_TRUE(progressShown());
    for (const InstallOptionRow *row : page().findChildren<InstallOptionRow *>())
        EXPECT_FALSE(row->isEnabled());

    // The test clock is moved by exactly the timeout; no real time passes, and the timeout has to
    // fire at that limit, not after it.
    clock().advance(InstallModel::kPrinterProbeTimeout);
    EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));
    EXPECT_FALSE(progressShown());
    const QList<InstallOptionRow *> rows = page().findChildren<InstallOptionRow *>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0)->isEnabled());
    EXPECT_FALSE(rows.at(2)->checkBox()->isChecked()) << "no answer: the printer is off";
}

TEST_F(InstallPageTest, AClickOnARowOrItsBoxFlipsTheChoice)
{
    showInstaller();
    // Index 1 is the desktop icon row, which starts checked, so the first click has to switch it
    // off.
    InstallOptionRow &desktop = *page().findChildren<InstallOptionRow *>().at(1);
    ASSERT_TRUE(desktop.checkBox()->isChecked());
    QLabel *label = desktop.findChild<QLabel *>();
    // The click lands on the text, not on the box, so the row itself has to handle it. Model and
    // box are both checked, since either could change without the other.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_FALSE(model().choices().desktopIcon);
    EXPECT_FALSE(desktop.checkBox()->isChecked());
    // A click on the box has to flip the choice exactly once: if box and row both handled it, the
    // two flips would cancel out and the choice would stay false.
    desktop.checkBox()->click();
    EXPECT_TRUE(model().choices().desktopIcon);
    EXPECT_TRUE(desktop.checkBox()->isChecked());
}

TEST_F(InstallPageTest, TheWarningLineFollowsEachPath)
{
    showInstaller({{"install-path", full().toStdString()}});
    InstallDirectoryWarning &first = settledWarning();
    EXPECT_TRUE(first.isVisibleTo(&page()));
    EXPECT_EQ(
        first.text(), u"The installation folder is not empty: files in it may be replaced."_s);
    EXPECT_EQ(first.path(), full());

    picked = empty();
    button(u"changePath"_s).click();
    // The picker answers through a future, so the new path is awaited before the warning line is
    // fetched; otherwise settledWarning() could return the line of the old path.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().path() != full(); }));
    // The program's folder name is appended to the picked folder: picking ".../empty" gives
    // ".../empty/Velthar".
    EXPECT_EQ(find<QLineEdit>(u"path"_s).text(), empty() + u"/Velthar"_s);
    InstallDirectoryWarning &second = settledWarning();
    EXPECT_EQ(second.path(), empty() + u"/Velthar"_s);
    // The parent folder exists but "Velthar" below it does not, so there are no files to replace
    // and the line stays hidden.
    EXPECT_FALSE(second.isVisibleTo(&page())) << "nothing is there yet";

    picked = full() + u"/app.exe"_s; // a file: no folder can be made below it
    button(u"changePath"_s).click();
    // Picking ".../full/app.exe" gives ".../full/app.exe/Velthar", a path that runs through a
    // file.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().path().endsWith(u"app.exe/Velthar"_s); }));
    InstallDirectoryWarning &third = settledWarning();
    EXPECT_TRUE(third.isVisibleTo(&page()));
    EXPECT_TRUE(third.text().startsWith(u"Error: A part of the path"_s))
        << third.text().toStdString();

    picked = std::nullopt;
    button(u"changePath"_s).click();
    // Lets pending continuations run, so a wrong reaction to the cancelled picker would show
    // before the check.
    QCoreApplication::processEvents();
    // The line is compared by address: the same object means that the path was not set again and
    // no new check was started.
    EXPECT_EQ(page().body().warning(), &third) << "a cancelled picker keeps the path and its line";
}

TEST_F(InstallPageTest, AFullFolderAsksFirstAndContinueInstallsWithEveryControlOff)
{
    showInstaller({{"install-path", full().toStdString()}});
    button(u"install"_s).click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Warning"_s);
    EXPECT_EQ(dialog()->findChild<QLabel *>(u"installDirectoryMessage"_s)->text(),
        u"The installation folder is not empty: files in it may be replaced.\n"_s + full());
    // While the question is open Cancel still works, unlike during the installation itself, where
    // the same list is false throughout.
    EXPECT_EQ(reacting(), (QList<bool> {false, false, false, true})) << "confirming";
    // The button is disabled at this point, and click() does nothing on a disabled button.
    button(u"install"_s).click();
    settle();
    EXPECT_EQ(app().findChildren<QWidget *>(u"installDirectoryDialog"_s).size(), 1)
        << "a second press opens no second dialog";

    // The lookup starts at the dialog on purpose: the page has a button named "cancel" too, and
    // that one ends the program.
    dialog()->findChild<QPushButton *>(u"cancel"_s)->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(installations(), 0);
    EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));

    // The whole question is asked again, which shows that declining it left nothing behind that
    // would skip or block a second attempt.
    button(u"install"_s).click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
    dialog()->findChild<QPushButton *>(u"continue"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return installations() == 1; }));
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // Cancel is off now as well: once the core has the request, the window can't be left through
    // its buttons.
    EXPECT_EQ(reacting(), (QList<bool> {false, false, false, false}));
    EXPECT_TRUE(progressShown());
    // The options arrive as one string in which each chosen option is preceded by a space, hence
    // the leading one. The printer adds no word here.
    EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, full()}));
}

TEST_F(InstallPageTest, EscapeOrAClickBesideTheWarningInstallsNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "a click on the veil");
        showInstaller({{"install-path", full().toStdString()}});
        button(u"install"_s).click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
        if (escape) {
            QWidget *focused = QApplication::focusWidget();
            // The key is sent to the focused widget, as a real key press would be, so focus has to
            // be inside the dialog; with focus still on the page the test would prove nothing
            // about it.
            ASSERT_TRUE(focused && dialog()->isAncestorOf(focused)) << "the dialog has the keys";
            QTest::keyClick(focused, Qt::Key_Escape);
        } else {
            // The dialog widget includes the veil around its card, and the point (5, 5) lies in
            // its corner, beside the card.
            QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(installations(), 0);
        EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));
    }
}

TEST_F(InstallPageTest, APathThatCannotTakeAnInstallationShowsTheErrorAndInstallsNothing)
{
    // Three ways for a path to be unusable: a drive, a character that is not allowed in folder
    // names, and a control character. In the last one "\t" is a real tab, so the name reads "tab",
    // a tab, then "here".
    const QString cases[] = {
        u"Q:\\Programs\\Velthar"_s,
        empty() + u"/a|b"_s,
        empty() + u"/tab\there"_s,
    };
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        showInstaller({{"install-path", path.toStdString()}});
        InstallDirectoryWarning &line = settledWarning();
        EXPECT_TRUE(line.isVisibleTo(&page()));
        EXPECT_TRUE(line.text().startsWith(u"Error: "_s)) << line.text().toStdString();

        button(u"install"_s).click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
        EXPECT_EQ(dialog()->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Error"_s);
        // The line under the path carries the prefix "Error: ", while the dialog has that word in
        // its title and leaves it out of the message. The prefix is added back here, so both texts
        // have to agree to the letter.
        EXPECT_EQ(
            u"Error: "_s + dialog()->findChild<QLabel *>(u"installDirectoryMessage"_s)->text(),
            line.text())
            << "the dialog says what the line says";
        dialog()->findChild<QPushButton *>(u"ok"_s)->click();
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(installations(), 0);
        EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));
    }
}

TEST_F(InstallPageTest, AFailedInstallationShowsTheErrorAndThePageIsUsableAgain)
{
    // The folder is empty, so no question comes first and the dialog that appears is the one for
    // the failure.
    showInstaller({{"install-path", empty().toStdString()}, {"install-fails", "disk full"}});
    button(u"install"_s).click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Error"_s);
    EXPECT_EQ(dialog()->findChild<QLabel *>(u"installDirectoryMessage"_s)->text(), u"disk full"_s);
    // A failure leaves nothing to decide, so this dialog has OK but no Cancel. The lookup is
    // limited to the dialog because the page's own Cancel has the same name.
    EXPECT_EQ(dialog()->findChild<QPushButton *>(u"cancel"_s), nullptr);
    EXPECT_EQ(reacting(), (QList<bool> {true, true, true, true}));
    EXPECT_FALSE(progressShown());
    dialog()->findChild<QPushButton *>(u"ok"_s)->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // A pair of empty strings is what the record reads as when no installation was written.
    EXPECT_EQ(testcore::installRecord(dataDir()), (QPair<QString, QString>()));
}

TEST_F(InstallPageTest, CancelOrAnyCloseRequestClosesTheSessionObjectTheWindowAndTheProgram)
{
    for (const bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel ? "Cancel" : "the window's close request");
        showInstaller();
        // The spy is created after showInstaller(), because each round has its own context and a
        // spy on the earlier one would hear nothing.
        QSignalSpy ends(&context(), &WindowContext::programEndRequested);
        ASSERT_TRUE(app().isVisible());
        if (viaCancel)
            button(u"cancel"_s).click();
        else
            app().close(); // refused by the window, handed to the page
        settle();
        EXPECT_FALSE(app().isVisible());
        EXPECT_TRUE(context().globalFfi()->isClosed());
        // Exactly one signal: the close request passes from the window to the page, which then
        // closes the window, and that must not ask for the end of the program a second time.
        EXPECT_EQ(ends.size(), 1);
    }
}

#include "InstallPageTest.moc"
