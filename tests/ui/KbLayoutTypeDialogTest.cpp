// The keyboard-layout chooser: a choice the core keeps becomes the selection; one it does not
// keep leaves the previous selection, radio and picture alike.

#include "ui/dialogs/KbLayoutTypeDialog.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

#include "ModelTest.h"
#include "models/keyboard/KbLayoutType.h"

using namespace Qt::StringLiterals;

class KbLayoutTypeDialogTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        control().reset();
        m_context = &openedContext(u"remote"_s);
    }

    // Set in SetUp() and not owned by this class.
    ModelContext *m_context = nullptr;
};

TEST_F(KbLayoutTypeDialogTest, OnlyATypeTheCoreKeptBecomesTheSelection)
{
    // The starting point for both cases is Not ISO. It is read with refresh() before the chooser
    // is built, so the chooser opens with the core's value.
    control().script("get_local_kb_layout_type", {{"value", "Not ISO"}});
    KbLayoutType &layoutType = KbLayoutType::of(*m_context);
    layoutType.refresh();
    KbLayoutTypeChooser chooser(layoutType);
    // Radio and picture are separate buttons for the same type; a type counts as selected when
    // both are checked.
    const auto selected = [&](const QString &type) {
        return chooser.radio(type)->isChecked() && chooser.picture(type)->isChecked();
    };
    ASSERT_TRUE(selected(KbLayoutType::kNotIso));

    // Each case clicks ISO; `kept` is what the core reports afterwards. The refused case has to
    // come first, because it leaves Not ISO selected and the next click on ISO is again a change.
    const struct {
        QString name;
        QString kept;
        QString selected;
        QString other;
    } cases[] = {
        {u"refused"_s, u"Not ISO"_s, KbLayoutType::kNotIso, KbLayoutType::kIso},
        {u"kept"_s, u"ISO"_s, KbLayoutType::kIso, KbLayoutType::kNotIso},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        control().script("get_local_kb_layout_type", {{"value", c.kept.toStdString()}});
        const auto readBacks
            = [this] { return control().calls("get_local_kb_layout_type").size(); };
        // Earlier reads are counted too, so the wait looks for a count above this one, not for a
        // fixed number.
        const size_t before = readBacks();
        chooser.radio(KbLayoutType::kIso)->click();
        EXPECT_FALSE(chooser.radio(KbLayoutType::kIso)->isChecked())
            << "nothing moves before the core answered";
        ASSERT_TRUE(QTest::qWaitFor([&] { return readBacks() > before; }, 5000));
        // The read-back has been requested by now; this lets its answer reach the buttons.
        QCoreApplication::processEvents();
        EXPECT_TRUE(selected(c.selected));
        EXPECT_FALSE(chooser.radio(c.other)->isChecked());
        EXPECT_EQ(control().lastArgs("set_local_kb_layout_type")["kbLayoutType"], "ISO");
    }
}
