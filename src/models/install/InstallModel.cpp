/*
 * Drives an installation page: it reads the proposed folder and choices from the core, lets the
 * user change them, and starts the installation. The state is the gate: actions check
 * buttonsEnabled() first, and a running step moves the state away from ready and back. An
 * installation first confirms the folder, asking the user if something is already there, then
 * calls the core. Calls and dialogs answer through futures whose handlers run with this object as
 * context.
 */
#include "InstallModel.h"

#include <memory>
#include <utility>

#include <QPromise>

#include "QuorvaneInstallOps.h"
#include "QuorvaneMainOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/install/InstallDirectory.h"
#include "models/install/InstallPrompts.h"
#include "models/session/CoreCall.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

InstallModel::InstallModel(ModelContext &context, InstallPrompts &prompts, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_prompts(prompts)
{
    QuorvaneInstallOps &install = context.platformFFI().installOps();
    // A failed read leaves the path empty, and the options read below then falls back to the
    // default choices, so the model can be built without the core's answer.
    m_path = corecall::readOr("The installation folder is unknown:", QString(),
        [&install] { return install.installInstallPath(); });
    m_choices = InstallChoices::fromCoreOptions(
        corecall::readOr("The installation options are unknown:", QString(),
            [&install] { return install.installInstallOptions(); }));
}

void InstallModel::start()
{
    // The probe is needed only when the core proposed the printer; its answer then replaces that
    // proposal.
    if (m_choices.printer)
        (void)loadPrinterStatus();
}

void InstallModel::toggle(InstallChoice choice)
{
    if (buttonsEnabled())
        setChoice(choice, !m_choices[choice]);
}

QString InstallModel::printerLabelKey()
{
    return u"Install {"_s + m_context.options().appName() + u"} Printer"_s;
}

bool InstallModel::offersRunWithoutInstall()
{
    QuorvaneInstallOps &install = m_context.platformFFI().installOps();
    return !corecall::readOr("Whether to offer running without installation is unknown:", false,
        [&install] { return install.installShowRunWithoutInstall(); });
}

QFuture<void> InstallModel::loadPrinterStatus()
{
    setState(State::probingPrinter);
    auto promise = std::make_shared<QPromise<void>>();
    // The promise is shared because both racing handlers hold it, and the flag below lets only the
    // first of them finish it.
    promise->start();
    // The answer and the time-out race; whichever comes first decides.
    auto settled = std::make_shared<bool>(false);
    auto finish = [this, promise, settled](bool installed, const QString &failure) {
        // The exchange returns the old value, so the first caller goes on and the later one leaves
        // without touching the choice, the state or the promise.
        if (std::exchange(*settled, true))
            return;
        if (!failure.isEmpty())
            qCDebug(lcApp).noquote() << "Failed to check printer installation status:" << failure;
        // The choice is settled before the state turns ready, so listeners to the state already
        // see the final printer choice.
        setChoice(InstallChoice::printer, installed);
        setState(State::ready);
        promise->finish();
    };
    PlatformFFI &ffi = m_context.platformFFI();
    const QFuture<QString> answer = corecall::attempt(
        [&ffi] { return ffi.mainOps().mainGetCommon(u"is-printer-installed"_s); });
    async::onFinished(answer, this, [finish](QFuture<QString> finished) {
        if (const std::exception_ptr error = async::errorOf(finished)) {
            finish(false, errorText(error));
            return;
        }
        const QString text = finished.result();
        // Only "true" counts as installed. Any text besides "true" and "false" is taken as a
        // failure message: it is logged, and the printer choice is turned off.
        const bool known = text == "true"_L1 || text == "false"_L1;
        finish(text == "true"_L1, known ? QString() : text);
    });
    // This timer is not cancelled when the answer comes first; its late call ends at the settled
    // flag.
    m_context.clock().singleShot(kPrinterProbeTimeout, this,
        [finish] { finish(false, u"no answer within %1 s"_s.arg(kPrinterProbeTimeout.count())); });
    return promise->future();
}

QFuture<void> InstallModel::selectInstallPath()
{
    if (!buttonsEnabled())
        return async::done();
    return async::then(m_prompts.pickFolder(), this,
        [this](const std::optional<QString> &folder) -> QFuture<void> {
            // A closed picker leaves the path as it was. The application's name is asked for only
            // after a folder was picked, and the path changes once that name arrives.
            if (!folder)
                return async::done();
            return async::then(m_context.platformFFI().mainOps().mainGetAppName(), this,
                [this, picked = *folder](
                    const QString &appName) { setPath(joinInstallPath(picked, appName)); });
        });
}

QFuture<void> InstallModel::install()
{
    if (!buttonsEnabled())
        return async::done();
    // The copy keeps the folder that was confirmed and the one installed into the same, even if
    // m_path changes while a dialog is open.
    const QString path = m_path;
    setState(State::confirming);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(
        confirmInstallDirectory(path), this, [this, promise, path](QFuture<bool> confirmed) {
            const std::exception_ptr error = async::errorOf(confirmed);
            // The error is tested first, since asking a failed future for its result would throw
            // here.
            if (!error && confirmed.result())
                startInstallation(path);
            // A refusal or an error gives the controls back; an installation keeps them.
            if (m_state == State::confirming)
                setState(State::ready);
            // The state is already back to ready here, so a caller that sees the error finds the
            // controls usable again.
            if (error)
                promise->setException(error);
            promise->finish();
        });
    return promise->future();
}

QFuture<bool> InstallModel::confirmInstallDirectory(const QString &path)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // Gives the one answer of this check; each branch below reaches it once, directly or after a
    // dialog closes, or else sets an exception instead.
    auto answer = [promise](bool yes) {
        promise->addResult(yes);
        promise->finish();
    };
    auto answerFrom = [this, answer](const QFuture<bool> &dialog) {
        // A dialog that fails counts as a refusal, so nothing is installed without a clear yes.
        async::onFinished(dialog, this,
            [answer](QFuture<bool> closed) { answer(!async::errorOf(closed) && closed.result()); });
    };
    async::onFinished(needsDirectoryWarning(path), this,
        [this, promise, path, answer, answerFrom](QFuture<bool> needs) {
            try {
                // Throws the stored exception of a failed check, which the handlers below then
                // sort by type. A cancelled future has no result to read, hence the test that
                // follows.
                needs.waitForFinished();
                if (needs.isCanceled()) {
                    answer(false);
                } else if (!needs.result()) {
                    answer(true);
                } else {
                    const QString tip = translate(m_context, u"install-directory-not-empty-tip"_s);
                    answerFrom(m_prompts.showDirectoryDialog(tip + u'\n' + path, false));
                }
            } catch (const InstallDirectoryError &error) {
                qCDebug(lcApp).noquote()
                    << "Failed to inspect installation directory:" << error.text();
                // The folder could not be inspected, so the dialog only tells why. Whatever it
                // returns, the answer is no, and install() sees a plain refusal instead of an
                // error.
                async::onFinished(m_prompts.showDirectoryDialog(error.text(), true), this,
                    [answer](QFuture<bool>) { answer(false); });
            } catch (...) {
                promise->setException(std::current_exception());
                promise->finish();
            }
        });
    return promise->future();
}

QFuture<bool> InstallModel::needsDirectoryWarning(const QString &path)
{
    // A reinstallation into the current folder replaces what is there on purpose.
    PlatformFFI &ffi = m_context.platformFFI();
    // Compares with the folder the core reports, not with m_path, which the user may have changed.
    // If the core cannot be asked, this counts as a new installation and the folder is inspected.
    const bool reinstall
        = corecall::readOr("Whether this is a reinstallation is unknown:", false, [&] {
              return ffi.mainOps().mainIsInstalled()
                  && sameWindowsPath(path, ffi.installOps().installInstallPath());
          });
    if (reinstall)
        return async::ready(false);
    return installDirectoryHasEntriesInBackground(path);
}

void InstallModel::runWithoutInstall()
{
    if (!buttonsEnabled())
        return;
    PlatformFFI &ffi = m_context.platformFFI();
    corecall::sendLogged(*this, "Failed to run without installation:", [&ffi] {
        return ffi.installOps().installRunWithoutInstall();
    });
}

QString InstallModel::errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CoreCallError &e) {
        // A core error shows its message, or its code when the message is empty.
        return e.message().isEmpty() ? e.code() : e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

void InstallModel::setState(State state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that reads the model sees the new state. The early
    // return above keeps repeated values silent; the path and the choices follow the same pattern.
    m_state = state;
    Q_EMIT stateChanged(state);
}

void InstallModel::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged(path);
}

void InstallModel::setChoice(InstallChoice choice, bool on)
{
    if (m_choices[choice] == on)
        return;
    m_choices[choice] = on;
    Q_EMIT choiceChanged(choice, on);
}

void InstallModel::startInstallation(const QString &path)
{
    // Set before the core is called: install() tells a started installation from a refused one by
    // the state having left confirming.
    setState(State::installing);
    PlatformFFI &ffi = m_context.platformFFI();
    const QString options = m_choices.toOptionsText();
    const QFuture<void> installing = corecall::attempt(
        [&ffi, &options, &path] { return ffi.installOps().installInstallMe(options, path); });
    async::onFinished(installing, this, [this](QFuture<void> finished) {
        // Success: the core's installation carries on and the page keeps waiting.
        if (const std::exception_ptr error = async::errorOf(finished))
            onInstallationFailed(error);
    });
}

void InstallModel::onInstallationFailed(const std::exception_ptr &error)
{
    const QString text = errorText(error);
    qCWarning(lcApp).noquote() << "The installation failed:" << text;
    // The controls come back before the dialog opens, so the user can try again; the dialog only
    // informs, and its answer is dropped.
    setState(State::ready);
    (void)m_prompts.showDirectoryDialog(text, true);
}
