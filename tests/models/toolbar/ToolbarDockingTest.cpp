// The arithmetic of the toolbar's docking: edges and stored texts, the fraction a stored text
// gives, the nearest edge during a drag and the fraction a drag along an edge lands on.

#include "models/toolbar/ToolbarDocking.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;
using namespace toolbardock;

// Fixed inputs go straight into the free functions of toolbardock and the results are compared,
// with no session or stored options involved. The first two tests follow a stored text on its way
// to a docking: text to edge or number, then the choice of which stored text counts and the bounds
// that apply. The third turns an edge and a fraction into a size, an offset and an alignment. The
// last two cover a drag, where the pointer first picks an edge and its position along that edge
// then becomes a fraction.
TEST(ToolbarDocking, EdgesAndFractionsReadAndWriteAsStored)
{
    for (const ToolbarEdge edge :
        {ToolbarEdge::top, ToolbarEdge::right, ToolbarEdge::bottom, ToolbarEdge::left}) {
        SCOPED_TRACE(int(edge));
        EXPECT_EQ(parseToolbarEdge(toolbarEdgeText(edge)), edge);
    }
    // Matching is exact, so a capital letter or a leading space is enough to miss, and a miss
    // gives the top edge instead of an error.
    for (const QString &other : {u""_s, u"Right"_s, u"middle"_s, u" left"_s})
        EXPECT_EQ(parseToolbarEdge(other), ToolbarEdge::top) << other.toStdString();

    // Whole numbers keep their ".0", and 0.1 + 0.2 needs all 17 digits, because a shorter text
    // would read back as a different double.
    const std::pair<double, const char *> texts[] = {
        {0.5, "0.5"}, {1, "1.0"}, {0, "0.0"}, {0.25, "0.25"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &[value, text] : texts) {
        EXPECT_EQ(fractionText(value), QString::fromLatin1(text));
        EXPECT_EQ(parseFraction(fractionText(value)), value) << text;
    }
    // A stored text that is no finite number is no fraction: the toolbar must land somewhere.
    for (const QString &bad : {u""_s, u"half"_s, u"nan"_s, u"inf"_s, u"0.5x"_s})
        EXPECT_EQ(parseFraction(bad), std::nullopt) << bad.toStdString();
}

TEST(ToolbarDocking, TheRawFractionFollowsTheEdgeAndTheMultiEdgeOption)
{
    // The result is still text: toolbarRawFraction picks which stored string counts, or "0.5" when
    // none does, and leaves the parsing to parseFraction.
    struct Case {
        ToolbarEdge edge;
        const char *dragX;
        bool multi;
        const char *frac;
        const char *raw;
    };
    const Case cases[] = {
        // Without multi-edge docking only the horizontal drag position counts.
        {ToolbarEdge::top, "0.3", false, "0.9", "0.3"},
        {ToolbarEdge::top, "", false, "0.9", "0.5"},
        // With it the stored fraction wins; without one the side edges sit in the middle and
        // the top edge keeps its drag position.
        {ToolbarEdge::right, "0.3", true, "0.7", "0.7"},
        {ToolbarEdge::right, "0.3", true, "", "0.5"},
        {ToolbarEdge::bottom, "0.3", true, "", "0.5"},
        {ToolbarEdge::left, "0.3", true, "", "0.5"},
        {ToolbarEdge::top, "0.3", true, "", "0.3"},
        {ToolbarEdge::top, "", true, "", "0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << int(c.edge) << " " << c.dragX << " " << c.multi << " " << c.frac);
        EXPECT_EQ(toolbarRawFraction(
                      c.edge, QString::fromLatin1(c.dragX), c.multi, QString::fromLatin1(c.frac)),
            QString::fromLatin1(c.raw));
    }
    // The user's bounds limit movement along the horizontal edges; the side edges ignore them and
    // allow the full 0 to 1.
    EXPECT_EQ(fractionBoundsForEdge(ToolbarEdge::top, 0.2, 0.8), std::pair(0.2, 0.8));
    EXPECT_EQ(fractionBoundsForEdge(ToolbarEdge::bottom, 0.2, 0.8), std::pair(0.2, 0.8));
    EXPECT_EQ(fractionBoundsForEdge(ToolbarEdge::left, 0.2, 0.8), std::pair(0.0, 1.0));
    EXPECT_EQ(fractionBoundsForEdge(ToolbarEdge::right, 0.2, 0.8), std::pair(0.0, 1.0));
}

// The fraction divides the free space left beside the toolbar, not the whole edge. On top that is
// (1000 - 400) * 0.25 = 150, on the right (700 - 400) * 0.25 = 75 with x at 1000 - 40 = 960.
// Alignment maps 0 to 1 onto -1 to 1, so 0.25 becomes 2 * 0.25 - 1 = -0.5.
TEST(ToolbarDocking, ThePlaceOnEachEdgeTurnsTheToolbarAlongIt)
{
    const QSizeF area(1000, 700);
    struct Case {
        ToolbarEdge edge;
        QSizeF size; // as turned for the edge
        QPointF offset; // at fraction 0.25
        QPointF alignment;
    };
    const Case cases[] = {
        {ToolbarEdge::top, {400, 40}, {150, 0}, {-0.5, -1}},
        {ToolbarEdge::right, {40, 400}, {960, 75}, {1, -0.5}},
        {ToolbarEdge::bottom, {400, 40}, {150, 660}, {-0.5, 1}},
        {ToolbarEdge::left, {40, 400}, {0, 75}, {-1, -0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.edge));
        // A measured toolbar is turned; an unmeasured one is 360 by 40.
        EXPECT_EQ(toolbarSizeForEdge(c.edge, QSizeF(40, 400)), c.size);
        // The same size comes back whichever way round the toolbar was measured, so a size taken
        // before a turn to another edge still works.
        EXPECT_EQ(toolbarSizeForEdge(c.edge, QSizeF(400, 40)), c.size);
        EXPECT_EQ(
            toolbarSizeForEdge(c.edge, std::nullopt).width(), isHorizontal(c.edge) ? 360 : 40);
        EXPECT_EQ(toolbarOffsetForEdge(c.edge, area, c.size, 0.25), c.offset);
        EXPECT_EQ(alignmentForEdge(c.edge, 0.25), c.alignment);
    }
}

// The 50 px are taken off the previewed edge's distance, which stops the preview flickering
// between two edges near a corner. At (940, 30) with right previewed, right counts as 60 - 50 = 10
// and beats top at 30.
TEST(ToolbarDocking, TheNearestEdgePrefersThePreviewedOneBy50Px)
{
    const QSizeF area(1000, 700);
    struct Case {
        const char *what;
        QPointF position;
        std::optional<ToolbarEdge> preview;
        bool multi;
        ToolbarEdge expected;
    };
    const Case cases[] = {
        {"single edge: always the docked one", {5, 5}, ToolbarEdge::top, false, ToolbarEdge::right},
        {"plainly nearest", {500, 690}, ToolbarEdge::top, true, ToolbarEdge::bottom},
        {"60 - 50 = 10 < 30 keeps left", {60, 30}, ToolbarEdge::left, true, ToolbarEdge::left},
        {"80 - 50 = 30 is no nearer than 30: top", {80, 30}, ToolbarEdge::left, true,
            ToolbarEdge::top},
        {"the preference leaves the previewed edge later", {940, 30}, ToolbarEdge::right, true,
            ToolbarEdge::right},
        {"equal distances: the earlier edge", {30, 30}, std::nullopt, true, ToolbarEdge::top},
        {"equal right and bottom: right", {970, 670}, std::nullopt, true, ToolbarEdge::right},
        {"no preview yet: plain distances", {990, 350}, std::nullopt, true, ToolbarEdge::right},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The docked edge is right in every row, yet it decides the result only when multi is
        // false; otherwise the distances do.
        EXPECT_EQ(nearestToolbarEdge(c.position, area, ToolbarEdge::right, c.preview, c.multi),
            c.expected);
    }
}

// The fraction is (position - grab) / (areaLength - toolbarLength), here (400 - 100) / (1000 -
// 400) = 0.5. The lower bound is applied first and the upper one last, so crossed bounds end at
// the upper. A toolbar that fills the area leaves nothing to divide by, so 0.5 stands in and is
// then bounded in the same way.
TEST(ToolbarDocking, ADragLandsOnTheFractionUnderThePointerWithinItsBounds)
{
    struct Case {
        const char *what;
        // Pixels for position, grab and the lengths, fractions for the bounds. The order matches
        // the parameters of fractionForAlignedDrag, and as all of them are doubles, a swapped pair
        // would still compile.
        double position, grab, lower, areaLength, upper, toolbarLength;
        double expected;
    };
    const Case cases[] = {
        {"under the pointer", 400, 100, 0, 1000, 1, 400, 0.5},
        {"at the start", 100, 100, 0, 1000, 1, 400, 0},
        {"kept above the lower bound", 150, 100, 0.2, 1000, 1, 400, 0.2},
        {"kept below the upper bound", 900, 100, 0, 1000, 0.7, 400, 0.7},
        {"crossed bounds: the upper one wins", 100, 100, 0.8, 1000, 0.6, 400, 0.6},
        {"as long as the area: the middle", 300, 0, 0, 1000, 1, 1000, 0.5},
        {"longer than the area: a lower bound past the middle", 300, 0, 0.7, 1000, 1, 1200, 0.7},
        {"longer than the area: capped by the upper bound", 300, 0, 0, 1000, 0.3, 1200, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(fractionForAlignedDrag(
                             c.position, c.grab, c.lower, c.areaLength, c.upper, c.toolbarLength),
            c.expected);
    }
}
