// The options of incoming print jobs: an unknown action reads as empty, and a chosen printer
// that went away resets the choice only while jobs go to it.

#include "models/dialogs/PrinterOptions.h"

#include "ModelTest.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

// Runs PrinterOptions::load over a table of stored choices and printer lists, and checks both what
// it returns and what it leaves in the local options. Each case stores its action and printer name
// through AppOptions, then resets the control so that only writes made by the loading are counted.
// The cases share one context, so each overwrites both options left by the one before.
class PrinterOptionsLoad : public ModelTest
{
};

TEST_F(PrinterOptionsLoad, AGonePrinterResetsTheChoiceOnlyWhileJobsGoToIt)
{
    // When rewritten is set, loadedPrinter is also the name expected in the store and the stored
    // action must end up empty: in "gone, two left" the stored "Old" becomes "Office", the first
    // printer listed.
    struct Case {
        const char *what;
        const char *action;
        const char *selected;
        nlohmann::json printers;
        const char *loadedAction;
        const char *loadedPrinter;
        bool rewritten;
    };
    const Case cases[] = {
        {"kept", "selected", "Lab", {"Office", "Lab"}, "selected", "Lab", false},
        {"gone, two left", "selected", "Old", {"Office", "Lab"}, "", "Office", true},
        {"gone, none left", "selected", "Old", nlohmann::json::array(), "", "", true},
        {"dismissed jobs keep it", "dismiss", "Old", {"Office"}, "dismiss", "Old", false},
        {"default printer", "", "Old", {"Office"}, "", "Old", false},
        {"unknown action", "print-twice", "Old", {"Office"}, "", "Old", false},
    };
    ModelContext &context = openedContext();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        control().reset();
        control().config({{"printers", c.printers}});
        AppOptions &options = context.options();
        testcore::resultOf(options.setLocalOption(
            u"printer-incomming-job-action"_s, QString::fromLatin1(c.action)));
        testcore::resultOf(
            options.setLocalOption(u"printer-selected-name"_s, QString::fromLatin1(c.selected)));
        // Without this second reset the two writes above would be counted as the loading's own,
        // and the counts of 2 and 0 below would not hold.
        control().reset();
        control().config({{"printers", c.printers}});
        const PrinterOptions loaded = PrinterOptions::load(context);
        EXPECT_EQ(loaded.action, QString::fromLatin1(c.loadedAction));
        EXPECT_EQ(loaded.selectedPrinter, QString::fromLatin1(c.loadedPrinter));
        EXPECT_EQ(loaded.printerNames.size(), qsizetype(c.printers.size()));
        if (c.rewritten) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return options.localOption(u"printer-incomming-job-action"_s).isEmpty()
                    && options.localOption(u"printer-selected-name"_s)
                    == QString::fromLatin1(c.loadedPrinter);
            })) << "both stored";
            EXPECT_EQ(control().calls("main_set_local_option").size(), 2u);
        } else {
            // Gives a late write 10 ms to arrive, since checking for none at once could pass too
            // early.
            QTest::qWait(10);
            EXPECT_TRUE(control().calls("main_set_local_option").empty());
            EXPECT_EQ(options.localOption(u"printer-incomming-job-action"_s),
                QString::fromLatin1(c.action))
                << "an unknown action reads as empty for this loading only";
        }
    }
}
