/*
 * Holds the choices for one incoming print job and gives the core its answer. The constructor
 * fills them from the stored printer options, the setters change them and signal only real
 * changes, and submit(), cancel() or the destructor ends the job. The shared m_answered flag lets
 * the first of these win, so the core gets one response per dialog.
 */
#include "PrinterDialogModel.h"

#include <algorithm>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/dialogs/PrinterOptions.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString kJobAction = u"printer-incomming-job-action"_s;
const QString kSelectedName = u"printer-selected-name"_s;
const QString kDialogSave = u"allow-printer-dialog-save"_s;
const QString kAutoPrint = u"allow-printer-auto-print"_s;
const QString kDismiss = u"dismiss"_s;

} // namespace

// One printer still gets three rows, 90 high; five get 150, and twelve stop at eight rows, 240.
int PrinterDialogModel::listHeight(qsizetype printers)
{
    return kRowHeight * int(std::clamp<qsizetype>(printers, kMinRows, kMaxRows));
}

PrinterDialogModel::PrinterDialogModel(
    ModelContext &context, const QUuid &sessionId, int jobId, const QString &path, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessionId(sessionId)
    , m_jobId(jobId)
    , m_path(path)
{
    AppOptions &options = context.options();
    const PrinterOptions stored = PrinterOptions::load(context);
    m_printers = stored.printerNames;
    // A stored "dismiss" is no choice this dialog offers, so it opens as the default action.
    m_action = stored.action == kActionSelected ? kActionSelected : kActionDefault;
    m_selectedPrinter = stored.selectedPrinter;
    // A printer that went away is replaced by the first one there is.
    if (!m_printers.contains(m_selectedPrinter))
        m_selectedPrinter = m_printers.value(0);
    m_saveSettings = options.mainGetLocalBoolOptionSync(kDialogSave);
}

PrinterDialogModel::~PrinterDialogModel()
{
    if (!m_answered)
        refuse();
}

void PrinterDialogModel::refuse()
{
    // Keeps the destructor from sending a second refusal after cancel().
    m_answered = true;
    // An empty path refuses the job.
    m_context.platformFFI().sessionOps().sessionPrinterResponse(
        m_sessionId, m_jobId, QString(), QString());
}

void PrinterDialogModel::setAction(const QString &action)
{
    // Unknown text is taken as the default action, so m_action holds one of two values.
    const QString chosen = action == kActionSelected ? kActionSelected : kActionDefault;
    if (chosen == m_action)
        return;
    m_action = chosen;
    Q_EMIT changed();
}

void PrinterDialogModel::tapPrinter(const QString &name)
{
    if (m_action != kActionSelected || !m_printers.contains(name) || name == m_selectedPrinter)
        return;
    m_selectedPrinter = name;
    Q_EMIT changed();
}

void PrinterDialogModel::setSaveSettings(bool save)
{
    if (save == m_saveSettings)
        return;
    m_saveSettings = save;
    m_context.options().mainSetLocalBoolOption(kDialogSave, save);
    Q_EMIT changed();
}

// Kept in memory only; submit() or cancel() decides what it means for later jobs, and closing
// without an answer stores nothing for it.
void PrinterDialogModel::setDontShowAgain(bool dontShow)
{
    if (dontShow == m_dontShowAgain)
        return;
    m_dontShowAgain = dontShow;
    Q_EMIT changed();
}

void PrinterDialogModel::submit()
{
    if (m_answered)
        return;
    m_answered = true;
    // With the default action the name is empty, both in the response and in the stored option, so
    // an earlier stored printer name is overwritten.
    const QString printer = m_action == kActionDefault ? QString() : m_selectedPrinter;
    m_context.platformFFI().sessionOps().sessionPrinterResponse(
        m_sessionId, m_jobId, m_path, printer);
    AppOptions &options = m_context.options();
    // Either box stores the choice, because later jobs that print without asking need an action
    // and a printer to go by.
    if (m_saveSettings || m_dontShowAgain) {
        options.setLocalOption(kSelectedName, printer);
        options.setLocalOption(kJobAction, m_action);
    }
    // The user chose to print: only now may later jobs print without asking.
    if (m_dontShowAgain)
        options.mainSetLocalBoolOption(kAutoPrint, true);
    Q_EMIT closeRequested();
}

void PrinterDialogModel::cancel()
{
    if (m_answered)
        return;
    refuse();
    // Auto-print is left as it was; only the stored job action changes, to a value
    // PrinterOptions::load keeps.
    if (m_dontShowAgain)
        m_context.options().setLocalOption(kJobAction, kDismiss);
    Q_EMIT closeRequested();
}
