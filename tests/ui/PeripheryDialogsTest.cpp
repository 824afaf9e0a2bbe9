// The screenshot, print-job, keyboard-consent and OS-password dialogs as a user sees them over a
// window: their buttons, the save-as dialog's start folder, the printer list's height and rows,
// and the consent dialog locked while OK runs. With VELTHAR_SCREENSHOT_DIR set, each dialog is
// also saved there as a picture.

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "DialogTest.h"
#include "DialogWindow.h"
#include "ModelTest.h"
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/window/Translate.h"
#include "ui/dialogs/PrinterDialog.h"
#include "ui/dialogs/SaveFileDialog.h"
#include "ui/dialogs/ScreenshotDialog.h"
#include "ui/dialogs/WaylandConsentDialog.h"
#include "ui/dialogs/session/OsPasswordDialog.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

class PeripheryDialogsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The window comes first, since the overlay that the manager needs is part of it.
        m_overlay = openDialogWindow(m_window, QSize(900, 700));
        m_context = &openedContext(u"remote"_s);
        DialogServices services;
        // The core's English texts, as the window shows them.
        services.translate
            = [context = m_context](const QString &key) { return translate(*context, key); };
        // Addresses are collected instead of opened, so a test can check them and no browser
        // starts.
        services.openUrl = [this](const QUrl &url) { m_opened.append(url); };
        services.clock = &clock();
        m_manager = std::make_unique<OverlayDialogManager>(services);
        m_manager->setWindowOverlay(m_overlay);
    }
    void TearDown() override
    {
        // The manager goes before the window that holds its dialogs. Deletions still pending are
        // then delivered before the base class takes down the context that the dialogs and models
        // use.
        m_manager.reset();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    /// The dialog shown last.
    QWidget *shown() const { return m_manager->dialog(m_manager->tags().value(0)); }
    /// Saves the window as `name`.png when a folder for pictures is given.
    void picture(const QString &name)
    {
        // Runs before the early return, so layout and painting are brought up to date whether or
        // not a picture is saved.
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
            return;
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        ASSERT_TRUE(m_window->grab().save(dir.filePath(name + u".png"_s)));
    }
    // A new model for each call, because showing the dialog takes it over.
    std::unique_ptr<PrinterDialogModel> printerModel()
    {
        return std::make_unique<PrinterDialogModel>(
            *m_context, QUuid::createUuid(), 4, u"/j.pdf"_s);
    }

    std::unique_ptr<QWidget> m_window;
    QWidget *m_overlay = nullptr;
    std::unique_ptr<OverlayDialogManager> m_manager;
    ModelContext *m_context = nullptr;
    QList<QUrl> m_opened;
};

TEST_F(PeripheryDialogsTest, TheScreenshotDialogOffersThreeChoicesAndNoKeys)
{
    QStringList chosen;
    ScreenshotDialogActions actions;
    actions.tag = u"custom-nook-nocancel-hasclose-Take screenshot-Take screenshot"_s;
    actions.saveAs = [&chosen] { chosen.append(u"save"_s); };
    actions.copyToClipboard = [&chosen] { chosen.append(u"copy"_s); };
    actions.cancel = [&chosen] { chosen.append(u"cancel"_s); };
    showScreenshotDialog(*m_manager, actions);
    // The dialog is registered under the tag given in the actions, so the same string finds it
    // again.
    auto *dialog = qobject_cast<CustomAlertDialog *>(m_manager->dialog(actions.tag));
    ASSERT_NE(dialog, nullptr);
    picture(u"screenshot-dialog"_s);
    QStringList labels;
    for (QWidget *button : dialog->actions())
        labels.append(qobject_cast<QPushButton *>(button)->text());
    // Checks the order as well as the texts, since the list follows the buttons as they stand in
    // the dialog.
    EXPECT_EQ(labels, (QStringList {u"Save as..."_s, u"Copy to clipboard"_s, u"Cancel"_s}));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(chosen.isEmpty()) << "neither Escape nor Enter answers";
    press(dialog, u"dialogButton Copy to clipboard"_s);
    // One entry in all: the two keys before added nothing, and the button did not also run another
    // action.
    EXPECT_EQ(chosen, QStringList {u"copy"_s});
}

TEST_F(PeripheryDialogsTest, ThePrinterListIsAsHighAsItsRowsBetweenThreeAndEight)
{
    // Number of printers and expected height. A row is 30 px: one printer still gets three rows
    // (90), five get 5 * 30 = 150, and twelve stop at eight rows (240).
    const std::pair<int, int> cases[] = {{1, 90}, {5, 150}, {12, 240}};
    for (const auto &[count, height] : cases) {
        SCOPED_TRACE(count);
        nlohmann::json printers = nlohmann::json::array();
        for (int i = 1; i <= count; ++i)
            printers.push_back("Printer " + std::to_string(i));
        // The model gets its printers from the core's configuration, so this is set before the
        // model is made.
        control().config({{"printers", printers}});
        showPrinterDialog(*m_manager, printerModel());
        QWidget *dialog = shown();
        ASSERT_NE(dialog, nullptr);
        auto *view = dialog->findChild<PrinterDialogView *>();
        ASSERT_NE(view, nullptr);
        // Lets the layout settle, as the height and the scroll range are read next.
        QCoreApplication::processEvents();
        EXPECT_EQ(view->printerList()->height(), height);
        EXPECT_EQ(view->printerRows().size(), count);
        // A scroll bar maximum above 0 means there is something to scroll, which should hold for
        // the twelve printers alone.
        EXPECT_EQ(view->printerList()->verticalScrollBar()->maximum() > 0, count > 8)
            << "only a longer list scrolls";
        if (count == 5)
            picture(u"printer-dialog"_s);
        // Clears the dialog before the next pass, because shown() takes the first tag in the list.
        m_manager->dismissAll();
    }
}

TEST_F(PeripheryDialogsTest, PrinterRowsChooseOnlyWhileTheSelectedPrinterIsInUse)
{
    control().config({{"printers", nlohmann::json::array({"Office", "Lab"})}});
    showPrinterDialog(*m_manager, printerModel());
    auto *view = shown()->findChild<PrinterDialogView *>();
    ASSERT_NE(view, nullptr);
    auto *model = shown()->findChild<PrinterDialogModel *>();
    QLabel *lab = view->printerRows().value(1);
    // The dialog does not start with the selected printer in use, so this click on a row has no
    // effect and the first printer stays chosen.
    QTest::mouseClick(lab, Qt::LeftButton);
    EXPECT_EQ(model->selectedPrinter(), u"Office"_s);
    view->findChild<QRadioButton *>(u"printerUseSelected"_s)->click();
    QTest::mouseClick(lab, Qt::LeftButton);
    EXPECT_EQ(model->selectedPrinter(), u"Lab"_s);
    // The chosen row is marked by its colour, so the style is checked along with the model.
    EXPECT_TRUE(lab->styleSheet().contains(u"#ff2c8cff"_s)) << lab->styleSheet().toStdString();
    press(shown(), u"printerCancel"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_manager->tags().isEmpty()) << "cancel closes the dialog";
}

TEST_F(PeripheryDialogsTest, TheConsentDialogIsLockedWhileOkRunsAndClosesAfterIt)
{
    // The test holds the promise and the model gets its future, so the work behind OK lasts
    // exactly until finish() is called below.
    auto running = std::make_shared<QPromise<void>>();
    running->start();
    auto consent = std::make_unique<WaylandConsentDialogModel>(
        *m_context, u"123"_s, u"s-1"_s, [running] { return running->future(); });
    showWaylandKeyboardConsent(*m_manager, std::move(consent));
    QWidget *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    picture(u"keyboard-consent-dialog"_s);
    auto *remember = dialog->findChild<QCheckBox *>(u"waylandRemember"_s);
    remember->click();
    press(dialog, u"waylandWhy"_s);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0].scheme(), u"https"_s);

    press(dialog, u"waylandOk"_s);
    // All controls are locked, not just OK, so nothing can be answered or changed while the work
    // runs.
    for (const char *name : {"waylandOk", "waylandCancel", "waylandRemember", "waylandWhy"})
        EXPECT_FALSE(dialog->findChild<QWidget *>(QString::fromLatin1(name))->isEnabled()) << name;
    // Disabled buttons do not stop the keyboard, so Escape is tried on its own.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(m_manager->tags().size(), 1) << "Escape does nothing while OK runs";

    running->finish();
    // The end of the work reaches the dialog through the event loop, so closing is waited for
    // instead of being checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_manager->tags().isEmpty(); }, 5000));
}

TEST_F(PeripheryDialogsTest, TheOsPasswordDialogStoresWhatIsTyped)
{
    bool closed = false;
    showSetOSPassword(*m_manager,
        std::make_unique<OsPasswordDialogModel>(
            *m_context, QUuid::createUuid(), nullptr, QString(), [&closed] { closed = true; }));
    QWidget *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>(u"osPasswordField"_s);
    ASSERT_NE(field, nullptr);
    // What is typed must not be readable on screen, nor in the saved picture.
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, u"s3cret"_s);
    picture(u"os-password-dialog"_s);
    press(dialog, u"osPasswordOk"_s);
    // Storing is asynchronous and the callback marks its end, so the recorded calls are read after
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000)) << "the close callback runs";
    std::map<std::string, std::string> stored;
    // Gathered by name, so the order of the calls does not matter, and the last value counts if a
    // name comes twice.
    for (const nlohmann::json &call : control().calls("session_peer_option"))
        stored[call["args"]["name"]] = call["args"]["value"];
    EXPECT_EQ(stored,
        (std::map<std::string, std::string> {{"auto-login", ""}, {"os-password", "s3cret"}}));
}

TEST_F(PeripheryDialogsTest, TheSaveAsDialogStartsInTheUsersFolderNotTheWorkingOne)
{
    QTemporaryDir home;
    QTemporaryDir working;
    // Gives the temporary home the one folder the dialog is expected to choose.
    ASSERT_TRUE(QDir(home.path()).mkdir(u"Pictures"_s));
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWorking = QDir::currentPath();
    // Home and working folder are pointed at two different temporary places, so the start folder
    // shows which of them was used. Both settings apply to the whole process.
    qputenv("HOME", home.path().toUtf8());
    QDir::setCurrent(working.path());

    SaveFileRequest request;
    request.title = u"Save as..."_s;
    request.suggestedName = u"screenshot_1.png"_s;
    request.extensions = {u"png"_s};
    QFuture<std::optional<QString>> chosen = saveFileDialog(m_window.get(), request);
    auto *dialog = m_window->findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    const QString started = dialog->directory().absolutePath();
    // The folder has been read, so the dialog can be cancelled; this is also what lets the future
    // finish.
    dialog->reject();

    // Put back before the results are compared, and before the temporary folders are removed at
    // the end of the test.
    QDir::setCurrent(oldWorking);
    qputenv("HOME", oldHome);
    EXPECT_NE(started, QDir(working.path()).absolutePath());
    EXPECT_EQ(started, QDir(home.path() + u"/Pictures"_s).absolutePath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.isFinished(); }));
    // The future finishes normally on cancel, with an empty optional in place of a path.
    EXPECT_FALSE(chosen.result()) << "cancelled";
}
