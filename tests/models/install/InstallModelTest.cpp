// The installer's model over the stand-in core: the proposed choices and the options text the
// installation gets, the folder picker, when a folder needs the user's word, the printer probe
// on the fake clock, which controls react in each state, and a failing installation.

#include "models/install/InstallModel.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "InstallRecord.h"
#include "LogCapture.h"
#include "ModelTest.h"
#include "common/Async.h"
#include "models/install/InstallPrompts.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The page's prompts as a test answers them: the folder picker answers `folder`; each dialog
/// is recorded and answers `answer`, or waits for answerDialog when `answer` is none.
class RecordingInstallPrompts : public InstallPrompts
{
public:
    // One dialog as the model asked for it. `isError` tells the error notice from the question
    // about a folder with something in it, which is the only difference the tests can see besides
    // the text.
    struct Shown {
        QString message;
        bool isError = false;
    };

    // None stands for a cancelled picker, which is also what a test gets when it sets nothing.
    std::optional<QString> folder;
    // The default declines, so a question that a test did not expect leaves the installation
    // undone instead of slipping through.
    std::optional<bool> answer = false;
    QList<Shown> shown;
    int picks = 0;

    QFuture<std::optional<QString>> pickFolder() override
    {
        ++picks;
        return async::ready(folder);
    }
    QFuture<bool> showDirectoryDialog(const QString &message, bool isError) override
    {
        shown.append({message, isError});
        // QPromise can only be moved, so a shared pointer lets the list hold it while this method
        // still uses it. The local copy also keeps the promise alive for the return below, because
        // answerDialog drops the one in the list.
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        m_open.append(promise);
        // With an answer set, the promise is finished before its future is handed out, so the
        // model gets a completed future. The promise has to be in `m_open` by now, since
        // answerDialog takes it from there.
        if (answer)
            answerDialog(*answer);
        return promise->future();
    }
    void answerDialog(bool yes)
    {
        // Answers the dialog that has been open longest. One must be open, as taking from an empty
        // list is an error, so tests wait for an entry in `shown` before they call this.
        const auto promise = m_open.takeFirst();
        promise->addResult(yes);
        promise->finish();
    }

private:
    QList<std::shared_ptr<QPromise<bool>>> m_open;
};

/// Which controls react: the buttons, "Cancel", and whether progress shows.
struct InstallControls {
    bool buttons;
    bool cancel;
    bool progress;
    // Lets one EXPECT_EQ compare all three controls, so a failure shows the whole combination and
    // not just the first wrong flag.
    bool operator==(const InstallControls &) const = default;
};

InstallControls controlsOf(const InstallModel &model)
{
    return {model.buttonsEnabled(), model.cancelEnabled(), model.showProgress()};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InstallControls. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const InstallControls &c, std::ostream *out)
{
    *out << "{buttons " << c.buttons << ", cancel " << c.cancel << ", progress " << c.progress
         << "}";
}

} // namespace

// Holds one model at a time over the core. A test builds it with makeModel, drives it through
// install() or start(), then compares what the prompts recorded with what the core was called
// with.
class InstallModelTest : public ModelTest
{
protected:
    // The model holds on to the context, so it is destroyed before the base class takes its
    // surroundings down.
    void TearDown() override
    {
        m_model.reset();
        ModelTest::TearDown();
    }

    /// A new model over a stand-in without scripts, recorded calls or installation settings but
    /// these ("install-path", "install-options", …).
    InstallModel &makeModel(const nlohmann::json &settings = nlohmann::json::object())
    {
        // The former model goes first, so that it does not live through the change of settings and
        // context below. Tests that loop over cases rely on this.
        m_model.reset();
        // NB: not control().reset(), which would also move the stores out of the test's folder.
        control().request({{"cmd", "clearScripts"}});
        control().request({{"cmd", "clearCalls"}});
        // Every key a test may set is emptied before its own settings are applied in a second
        // call. In a loop, a key that one case sets and the next leaves out would otherwise keep
        // its old value.
        control().config({{"install-path", ""}, {"install-options", ""}, {"installed", ""},
            {"install-fails", ""}, {"common", ""}, {"app-name", ""}});
        control().config(settings);
        // Opened only after the settings are in place, so whatever is read from the core from here
        // on already belongs to this case.
        m_context = &openedContext();
        m_model = std::make_unique<InstallModel>(*m_context, m_prompts, nullptr);
        return *m_model;
    }
    ModelContext &context() { return *m_context; }
    RecordingInstallPrompts &prompts() { return m_prompts; }

    // Creates the folder below the temporary directory and returns its full path. Calling it again
    // with the same name is harmless, as mkpath also succeeds for a folder that exists.
    QString folder(const QString &name, bool withFile)
    {
        QDir(m_dir.path()).mkpath(name);
        const QString path = m_dir.filePath(name);
        if (withFile) {
            QFile file(path + u"/app.exe"_s);
            // If the file could not be created, a "full" folder would really be empty and the
            // tests on the warning would fail for a misleading reason.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }
    QString fullFolder() { return folder(u"full"_s, true); }
    QString emptyFolder() { return folder(u"empty"_s, false); }

    /// The installations the core was asked for: each call's options and path.
    QList<QPair<QString, QString>> installations()
    {
        // Built from the calls recorded since makeModel last cleared them, so the counts belong to
        // the current model. Failed attempts are included, because the request itself is what gets
        // recorded.
        QList<QPair<QString, QString>> made;
        for (const auto &call : control().calls("install_install_me")) {
            made.append({QString::fromStdString(call["args"]["options"].get<std::string>()),
                QString::fromStdString(call["args"]["path"].get<std::string>())});
        }
        return made;
    }
    /// What the core recorded of the last installation it carried out (options, path).
    QPair<QString, QString> recorded() const { return testcore::installRecord(dataDir()); }
    /// Waits until the core has carried out the installation it was asked for (it answers after
    /// the model moved on), so that its record is there and no write outlives the test.
    bool waitForRecord(const QPair<QString, QString> &expected)
    {
        // The record of an earlier round is still there when the next one starts, so successive
        // expectations must differ in options or path. If they were equal, this would return at
        // once without waiting for the new installation.
        return QTest::qWaitFor([&] { return recorded() == expected; });
    }
    // Returns nothing because ASSERT_TRUE needs a void function. A time-out ends only this helper,
    // while the calling test records the failure and runs on.
    void waitForState(InstallModel::State state)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_model->state() == state; }))
            << "the model stayed " << int(m_model->state());
    }
    /// Presses "Accept and Install" and waits until the model has settled what came of it.
    void installAndSettle() { testcore::waitFor(m_model->install()); }

private:
    // Members are destroyed in reverse order, so the prompts, which the model is given by
    // reference, have to be declared before `m_model`.
    QTemporaryDir m_dir;
    RecordingInstallPrompts m_prompts;
    ModelContext *m_context = nullptr;
    std::unique_ptr<InstallModel> m_model;
};

// The core is set to report an installed printer in every case. A proposed printer therefore
// survives the probe, and the choices seen at the end are those of the proposal.
TEST_F(InstallModelTest, TheChoicesFollowTheCoresProposalAndOnlyAProposedPrinterIsProbed)
{
    struct Case {
        const char *what;
        const char *options;
        InstallChoices expected;
    };
    // The expected values stand for start menu, desktop icon and printer. Only "0" turns a
    // shortcut off and only "1" turns the printer on, so "no" leaves the start menu chosen and
    // "yes" leaves the printer out. Text that is not a JSON object gives the same result as no
    // keys: true, true, false.
    const Case cases[] = {
        {"no keys", "{}", {true, true, false}},
        {"all 0", R"({"STARTMENUSHORTCUTS":"0","DESKTOPSHORTCUTS":"0","PRINTER":"0"})",
            {false, false, false}},
        {"all 1", R"({"STARTMENUSHORTCUTS":"1","DESKTOPSHORTCUTS":"1","PRINTER":"1"})",
            {true, true, true}},
        {"start menu 0, printer 1, no desktop key", R"({"STARTMENUSHORTCUTS":"0","PRINTER":"1"})",
            {false, true, true}},
        {"any other text", R"({"STARTMENUSHORTCUTS":"no","PRINTER":"yes"})", {true, true, false}},
        {"not JSON", "STARTMENUSHORTCUTS=0", {true, true, false}},
        {"not an object", "[0]", {true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InstallModel &model = makeModel(
            {{"install-options", c.options}, {"common", R"({"is-printer-installed":"true"})"}});
        model.start();
        // Checked right after start(), before events run: the model enters the probe within the
        // call itself, or does not enter it at all.
        EXPECT_EQ(model.state() == InstallModel::State::probingPrinter, c.expected.printer);
        waitForState(InstallModel::State::ready);
        EXPECT_EQ(model.choices(), c.expected);
        EXPECT_EQ(control().calls("main_get_common").size(), c.expected.printer ? 1U : 0U);
    }
}

// Compares the options text twice, once as the model composes it and once as it arrives at the
// core, so a change made on the way would show.
TEST_F(InstallModelTest, TheInstallationGetsTheChosenWordsInTheirOrderAndThePathAsGiven)
{
    struct Case {
        InstallChoices choices;
        QString options;
    };
    // Each word brings its own leading space, and no choice at all gives an empty text. Start menu
    // and printer without the desktop icon give " startmenu printer".
    const Case cases[] = {
        {{true, true, true}, u" startmenu desktopicon printer"_s},
        {{false, false, false}, QString()},
        {{true, false, true}, u" startmenu printer"_s},
        {{false, true, false}, u" desktopicon"_s},
    };
    // Characters a shell would act on are only data here.
    const QString path = folder(u"$(touch pwned); echo `id` && 'x'"_s, false) + u"/Velthar"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        InstallModel &model = makeModel({{"install-path", path.toStdString()},
            {"common", R"({"is-printer-installed":"true"})"}});
        // Toggling flips a choice, so only those that differ from the wanted value are touched.
        // From the initial true, true, false, the case true, false, true toggles the desktop icon
        // and the printer.
        for (const InstallChoice choice :
            {InstallChoice::startMenu, InstallChoice::desktopIcon, InstallChoice::printer}) {
            if (model.choices()[choice] != c.choices[choice])
                model.toggle(choice);
        }
        EXPECT_EQ(model.choices().toOptionsText(), c.options);
        installAndSettle();
        // Stops here when the count is wrong, because constFirst on an empty list is not allowed.
        ASSERT_EQ(installations().size(), 1);
        EXPECT_EQ(installations().constFirst(), qMakePair(c.options, path));
        // A successful installation does not bring the model back to ready; it stays in this
        // state.
        EXPECT_EQ(model.state(), InstallModel::State::installing);
        EXPECT_TRUE(waitForRecord({c.options, path}));
    }
    EXPECT_TRUE(prompts().shown.isEmpty()) << "a folder that does not exist asks nothing";
}

TEST_F(InstallModelTest, APickedFolderBecomesThePathWithTheApplicationsName)
{
    InstallModel &model = makeModel({{"app-name", "Quorvane Test"}});
    const QString proposed = model.path();
    // Attached after the model is built, so only changes made by the picker are counted.
    QSignalSpy changes(&model, &InstallModel::pathChanged);

    prompts().folder = std::nullopt;
    testcore::waitFor(model.selectInstallPath());
    EXPECT_EQ(model.path(), proposed) << "a cancelled picker changes nothing";
    EXPECT_TRUE(changes.isEmpty());

    prompts().folder = u"/srv/apps/"_s;
    testcore::waitFor(model.selectInstallPath());
    // The picked folder ends in a slash and still only one separates it from the name:
    // "/srv/apps/" and "Quorvane Test" become "/srv/apps/Quorvane Test".
    EXPECT_EQ(model.path(), u"/srv/apps/Quorvane Test"_s);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.constFirst().constFirst().toString(), u"/srv/apps/Quorvane Test"_s);
}

// Presses the button twice on the same model, first declining and then agreeing, so it also shows
// that a declined question leaves nothing behind.
TEST_F(InstallModelTest, OnlyAFolderWithSomethingInItAsksAndOnlyContinueInstallsThere)
{
    const QString full = fullFolder();
    InstallModel &model = makeModel({{"install-path", full.toStdString()}});
    const QString expected
        = translate(context(), u"install-directory-not-empty-tip"_s) + u'\n' + full;

    prompts().answer = false;
    installAndSettle();
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown.constFirst().message, expected);
    EXPECT_FALSE(prompts().shown.constFirst().isError);
    EXPECT_TRUE(installations().isEmpty()) << "Cancel installs nothing";
    EXPECT_EQ(model.state(), InstallModel::State::ready) << "Cancel gives the controls back";

    prompts().answer = true;
    installAndSettle();
    // The second press asks anew; the earlier refusal is not remembered.
    EXPECT_EQ(prompts().shown.size(), 2);
    ASSERT_EQ(installations().size(), 1);
    EXPECT_EQ(installations().constFirst().second, full);
    EXPECT_EQ(model.state(), InstallModel::State::installing);
    EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, full}));
}

TEST_F(InstallModelTest, NothingThereOrAReinstallationIntoTheCurrentFolderAsksNothing)
{
    const QString full = fullFolder();
    struct Case {
        const char *what;
        QString path;
        bool installed;
    };
    // The last case has the same full folder that would otherwise raise the question. Only the
    // "installed" setting together with the matching path keeps it quiet.
    const Case cases[] = {
        {"a folder that does not exist", full + u"-new"_s, false},
        {"an empty folder", emptyFolder(), false},
        {"the current folder of an installed program", full, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The prompts belong to the fixture and outlive each model, so makeModel does not empty
        // this list.
        prompts().shown.clear();
        makeModel({{"install-path", c.path.toStdString()}, {"installed", c.installed ? "1" : ""}});
        installAndSettle();
        EXPECT_TRUE(prompts().shown.isEmpty());
        EXPECT_EQ(installations().size(), 1);
        EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, c.path}));
    }

    // The current folder is recognised as Windows spells it; another full folder still asks.
    InstallModel &model = makeModel({{"install-path", full.toStdString()}, {"installed", "1"}});
    // For a folder /tmp/x/full these are /tmp/x/full/, /TMP/X/FULL and \tmp\x\full: a trailing
    // slash, another letter case and the other separator.
    const QString spellings[] = {full + u'/', full.toUpper(), QString(full).replace(u'/', u'\\')};
    for (const QString &same : spellings) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_FALSE(testcore::resultOf(model.needsDirectoryWarning(same)));
    }
    const QString other = folder(u"other"_s, true);
    EXPECT_TRUE(testcore::resultOf(model.needsDirectoryWarning(other)));
    // The setting changes beneath a model that already exists, and the next question must reflect
    // it, so the model may not keep the value it had when it was built.
    control().config({{"installed", ""}});
    EXPECT_TRUE(testcore::resultOf(model.needsDirectoryWarning(full)))
        << "without an installation the current folder is just a full folder";
}

TEST_F(InstallModelTest, AFolderThatCannotBeInspectedShowsTheErrorAndInstallsNothing)
{
    // A regular file that serves as the parent of the first path below, where no folder can exist.
    // Opening it for writing is what creates it.
    QFile plain(folder(u"parent"_s, false) + u"/plain"_s);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const QString cases[] = {
        plain.fileName() + u"/Velthar"_s,
        emptyFolder() + u"/line\nbreak"_s,
        emptyFolder() + u"/pipe|d"_s,
        u"Q:\\Programs\\Velthar"_s,
    };
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        prompts().shown.clear();
        // A new capture for each path, so the single log line expected below is the one this path
        // caused.
        const LogCapture log;
        InstallModel &model = makeModel({{"install-path", path.toStdString()}});
        installAndSettle();
        // Exactly one dialog means the error replaces the question about a full folder and does
        // not follow or precede it.
        ASSERT_EQ(prompts().shown.size(), 1);
        EXPECT_TRUE(prompts().shown.constFirst().isError);
        EXPECT_FALSE(prompts().shown.constFirst().message.isEmpty());
        EXPECT_EQ(log.matching(u"Failed to inspect installation directory: "_s).size(), 1);
        EXPECT_TRUE(installations().isEmpty());
        EXPECT_EQ(model.state(), InstallModel::State::ready);
    }
}

TEST_F(InstallModelTest, ThePrinterStaysChosenOnlyWhenTheCoreSaysItIsInstalled)
{
    struct Case {
        const char *what;
        nlohmann::json answer;
        bool printer;
        QString logged; ///< what follows "Failed to check printer installation status: "
    };
    // Only the exact text "true" keeps the printer. "false" is a normal answer and logs nothing,
    // while any other text, an error or silence drops the printer and logs the cause.
    const Case cases[] = {
        {"true", {{"value", "true"}}, true, QString()},
        {"false", {{"value", "false"}}, false, QString()},
        {"another text", {{"value", "maybe"}}, false, u"maybe"_s},
        {"an error", {{"fail", {{"code", "E"}, {"message", "spooler down"}}}}, false,
            u"spooler down"_s},
        {"no answer", {{"silent", true}}, false, u"no answer within 5 s"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LogCapture log;
        InstallModel &model = makeModel({{"install-options", R"({"PRINTER":"1"})"}});
        // Has to come after makeModel, which clears all scripts, and before start(), which sends
        // the probe.
        control().script("main_get_common", c.answer);
        model.start();
        EXPECT_EQ(model.state(), InstallModel::State::probingPrinter);
        if (c.answer.contains("silent")) {
            // Stops one millisecond short of the limit. With the 5 s named in the log text, the
            // model is still probing at 4999 ms and gives up at 5000 ms.
            clock().advance(InstallModel::kPrinterProbeTimeout - 1ms);
            QCoreApplication::processEvents();
            EXPECT_EQ(model.state(), InstallModel::State::probingPrinter);
            clock().advance(1ms);
        }
        waitForState(InstallModel::State::ready);
        EXPECT_EQ(model.choices().printer, c.printer);
        const QStringList failures = log.matching(u"Failed to check printer installation status"_s);
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_TRUE(failures.constFirst().endsWith(c.logged))
                << failures.constFirst().toStdString();
        }
        // The time-out of an answered probe changes nothing later.
        clock().advance(InstallModel::kPrinterProbeTimeout);
        EXPECT_EQ(model.choices().printer, c.printer);
    }
}

TEST_F(InstallModelTest, EachStateLetsItsOwnControlsReact)
{
    using State = InstallModel::State;
    const QString full = fullFolder();
    InstallModel &model = makeModel(
        {{"install-path", full.toStdString()}, {"install-options", R"({"PRINTER":"1"})"}});
    // The probe is never answered, so the model stays in this state until the test moves the
    // clock.
    control().script("main_get_common", {{"silent", true}});
    EXPECT_EQ(model.state(), State::ready);
    model.start();
    EXPECT_EQ(model.state(), State::probingPrinter);
    // Cancel still reacts during the probe, although the other buttons do not.
    EXPECT_EQ(controlsOf(model), (InstallControls {false, true, true}));
    model.toggle(InstallChoice::desktopIcon);
    EXPECT_TRUE(model.choices().desktopIcon) << "no choice changes while probing";
    (void)model.install();
    EXPECT_EQ(model.state(), State::probingPrinter) << "no installation while probing";

    clock().advance(InstallModel::kPrinterProbeTimeout);
    EXPECT_EQ(model.state(), State::ready);
    EXPECT_EQ(controlsOf(model), (InstallControls {true, true, false}));

    prompts().answer = std::nullopt;
    // The future is kept because the installation now hangs on the dialog; waiting for it here
    // would never end.
    const QFuture<void> installing = model.install();
    EXPECT_EQ(model.state(), State::confirming);
    EXPECT_EQ(controlsOf(model), (InstallControls {false, true, false}));
    model.toggle(InstallChoice::startMenu);
    EXPECT_TRUE(model.choices().startMenu) << "no choice changes while confirming";
    // The state changes within install(), but the dialog may come later. answerDialog needs an
    // open one, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts().shown.size() == 1; }));
    prompts().answerDialog(true);
    testcore::waitFor(installing);
    EXPECT_EQ(model.state(), State::installing);
    EXPECT_EQ(controlsOf(model), (InstallControls {false, false, true}));
    // The printer was proposed, but its probe timed out, so its word is absent from the options.
    EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, full}));
}

TEST_F(InstallModelTest, ASecondPressWhileConfirmingStartsNothing)
{
    const QString full = fullFolder();
    InstallModel &model = makeModel({{"install-path", full.toStdString()}});
    prompts().answer = std::nullopt;
    const QFuture<void> first = model.install();
    // Pressed before the dialog is known to be open; the press after the wait covers the time
    // while it is open. Neither may queue another question or installation.
    const QFuture<void> second = model.install();
    EXPECT_TRUE(second.isFinished()) << "the second press returns at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts().shown.isEmpty(); }));
    EXPECT_TRUE(model.install().isFinished());
    prompts().answerDialog(true);
    testcore::waitFor(first);
    EXPECT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(installations().size(), 1);
    EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, full}));
}

TEST_F(InstallModelTest, AFailedInstallationShowsTheCoresTextAndGivesTheControlsBack)
{
    const LogCapture log;
    // An empty folder raises no question, so the only dialog recorded in this test is the one
    // about the failure.
    const QString empty = emptyFolder();
    InstallModel &model
        = makeModel({{"install-path", empty.toStdString()}, {"install-fails", "disk full"}});
    QSignalSpy states(&model, &InstallModel::stateChanged);
    installAndSettle();
    // The failure may arrive after the future of install() has finished, so the return to ready is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == InstallModel::State::ready; }));
    EXPECT_EQ(states.size(), 3) << "confirming, installing, ready";
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown.constFirst().message, u"disk full"_s);
    EXPECT_TRUE(prompts().shown.constFirst().isError);
    EXPECT_EQ(controlsOf(model), (InstallControls {true, true, false}));
    EXPECT_EQ(log.matching(u"The installation failed: disk full"_s).size(), 1);
    EXPECT_EQ(recorded(), (QPair<QString, QString>())) << "nothing was installed";

    // The page is usable again: the next attempt goes through.
    control().config({{"install-fails", ""}});
    installAndSettle();
    // The failed attempt counts too, as the calls were not cleared in between.
    EXPECT_EQ(installations().size(), 2);
    EXPECT_EQ(model.state(), InstallModel::State::installing);
    EXPECT_TRUE(waitForRecord({u" startmenu desktopicon"_s, empty}));
}
