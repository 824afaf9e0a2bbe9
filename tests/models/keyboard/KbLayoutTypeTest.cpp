// The local keyboard layout type: which peers get the chooser, and a choice that only counts
// once the core read it back.

#include "models/keyboard/KbLayoutType.h"

#include <QSignalSpy>

#include "ModelTest.h"

using namespace Qt::StringLiterals;

class KbLayoutTypeTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext();
    }
    KbLayoutType &layout() { return KbLayoutType::of(*m_context); }

    ModelContext *m_context = nullptr;
};

TEST_F(KbLayoutTypeTest, OnlyMacPeersGetTheChooserUntilATypeIsStored)
{
    for (const char *platform : {"Windows", "Linux", "Android", ""}) {
        SCOPED_TRACE(platform);
        EXPECT_TRUE(KbLayoutType::localPlatformFor(QString::fromLatin1(platform)).isEmpty());
        EXPECT_FALSE(layout().isChooserNeeded(QString::fromLatin1(platform)));
    }
    EXPECT_EQ(KbLayoutType::localPlatformFor(u"Mac OS"_s), u"Windows"_s);
    EXPECT_TRUE(layout().isChooserNeeded(u"Mac OS"_s));

    EXPECT_TRUE(testcore::resultOf(layout().choose(KbLayoutType::kNotIso)));
    EXPECT_EQ(layout().value(), KbLayoutType::kNotIso);
    EXPECT_FALSE(layout().isChooserNeeded(u"Mac OS"_s));
    EXPECT_EQ(&KbLayoutType::of(*m_context), &layout()) << "one per window";
}

TEST_F(KbLayoutTypeTest, AChoiceTheCoreDidNotKeepIsNotTaken)
{
    ASSERT_TRUE(testcore::resultOf(layout().choose(KbLayoutType::kIso)));
    QSignalSpy changed(&layout(), &KbLayoutType::valueChanged);
    control().script("get_local_kb_layout_type", {{"value", "ISO"}});
    EXPECT_FALSE(testcore::resultOf(layout().choose(KbLayoutType::kNotIso)));
    EXPECT_EQ(layout().value(), KbLayoutType::kIso);
    EXPECT_TRUE(changed.isEmpty());
    // A failed store answers with the error; an empty type is not stored at all.
    control().script("set_local_kb_layout_type", {{"fail", {{"message", "read-only"}}}});
    EXPECT_TRUE(testcore::errorOf(layout().choose(KbLayoutType::kNotIso)));
    EXPECT_FALSE(testcore::resultOf(layout().choose(QString())));
}
