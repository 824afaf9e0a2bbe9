/*
 * Reads the stored print-job action and printer, and checks them against the printers present now.
 * Loading can also write: a selection whose printer is gone is repaired in the stored options as
 * well.
 */
#include "PrinterOptions.h"

#include "common/Async.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPrinterJobActionKey = u"printer-incomming-job-action"_s;
const QString kPrinterSelectedKey = u"printer-selected-name"_s;

} // namespace

PrinterOptions PrinterOptions::load(ModelContext &context)
{
    AppOptions &options = context.options();
    PrinterOptions loaded;
    loaded.action = options.localOption(kPrinterJobActionKey);
    // Unknown stored text counts as no action, but is not rewritten.
    if (loaded.action != kActionSelected && loaded.action != kActionDismiss)
        loaded.action.clear();
    loaded.printerNames = getPrinterNames(context.platformFFI(), options);
    loaded.selectedPrinter = options.localOption(kPrinterSelectedKey);
    // With "selected" and printer A stored but only B and C present, the action is cleared and B
    // takes A's place. Other actions keep the missing name.
    if (loaded.action == kActionSelected && !loaded.printerNames.contains(loaded.selectedPrinter)) {
        loaded.action.clear();
        loaded.selectedPrinter = loaded.printerNames.value(0);
        QObject *guard = &context.registry();
        async::tolerant(options.setLocalOption(kPrinterJobActionKey, QString()), guard,
            "[Printer] the job action could not be stored:");
        async::tolerant(options.setLocalOption(kPrinterSelectedKey, loaded.selectedPrinter), guard,
            "[Printer] the chosen printer could not be stored:");
    }
    return loaded;
}
