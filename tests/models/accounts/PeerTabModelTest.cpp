// The peer tabs' layout as the local UI options give it.

#include "models/accounts/PeerTabModel.h"

#include <QSignalSpy>

#include "ModelTest.h"

using namespace Qt::StringLiterals;

// Builds a tab model on an opened window and checks the order, the selected tab and the visible
// tabs it derives from the options. Options are written before the model is constructed, so each
// result shows what construction reads.
class PeerTabModelTest : public ModelTest
{
};

TEST_F(PeerTabModelTest, LayoutFromTheOptions)
{
    struct Case {
        const char *visible;
        const char *order;
        const char *index;
        const char *discoveryOff;
        std::array<int, 5> expectedOrder;
        int expectedTab;
    };
    // An order must name each of the five tabs once; a duplicate, a missing entry or a fraction
    // brings back 0 to 4. A hidden selected tab gives way to the first one shown: with order
    // 3,2,1,0,4 and tab 2 switched off, that is 3. If all are hidden, the stored index stays. An
    // index of 9 or one that is no number becomes 0.
    const Case cases[] = {
        {"", "[4,3,2,1,0]", "1", "", {4, 3, 2, 1, 0}, 1},
        {"", "[0,1,2,3,3]", "2", "", {0, 1, 2, 3, 4}, 2},
        {"", "[0,1,2,3]", "0", "", {0, 1, 2, 3, 4}, 0},
        {"", "[0,1,2.5,3,4]", "0", "", {0, 1, 2, 3, 4}, 0},
        {"[false,true,true,true,true]", "", "0", "", {0, 1, 2, 3, 4}, 1},
        {"", "[3,2,1,0,4]", "2", "Y", {3, 2, 1, 0, 4}, 3},
        {"", "", "9", "", {0, 1, 2, 3, 4}, 0},
        {"not json", "{}", "two", "", {0, 1, 2, 3, 4}, 0},
        {"[false,false,false,false,false]", "", "3", "", {0, 1, 2, 3, 4}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.visible) + " " + c.order + " " + c.index);
        ModelContext &window = openedContext();
        AppOptions &options = window.options();
        testcore::resultOf(
            options.setLocalUiOption(u"peer-tab-visible"_s, QString::fromUtf8(c.visible)));
        testcore::resultOf(
            options.setLocalUiOption(u"peer-tab-order"_s, QString::fromUtf8(c.order)));
        testcore::resultOf(
            options.setLocalUiOption(u"peer-tab-index"_s, QString::fromUtf8(c.index)));
        testcore::resultOf(options.setLocalOption(
            u"disable-discovery-panel"_s, QString::fromUtf8(c.discoveryOff)));
        PeerTabModel model(window, nullptr);
        EXPECT_EQ(model.order(), c.expectedOrder);
        EXPECT_EQ(model.currentTab(), c.expectedTab);
    }
}

TEST_F(PeerTabModelTest, DisabledAccountFeaturesHideTheirTabs)
{
    control().config({{"disable-account", true}});
    PeerTabModel model(openedContext(), nullptr);
    // Tabs 3 and 4 need an account and drop out.
    EXPECT_EQ(model.visibleEnabledOrderedIndexs(), (QList<int> {0, 1, 2}));
}

TEST_F(PeerTabModelTest, ShiftIsReportedOnceAndOnlyInMultiSelection)
{
    PeerTabModel model(openedContext(), nullptr);
    QSignalSpy spy(&model, &PeerTabModel::shiftDownChanged);
    model.setShiftDown(true);
    EXPECT_EQ(spy.size(), 0);
    // Released first, so that the press below is a change once multi-selection is on.
    model.setShiftDown(false);
    model.setMultiSelection(true);
    model.setShiftDown(true);
    model.setShiftDown(true);
    // The repeated press changes nothing and sends no second signal.
    EXPECT_EQ(spy.size(), 1);
}
