// A session's dialog layer: its boxes show over the window until the session page hands in its
// own area, then over the page; tags reach the right dialog; and a session that goes takes its
// dialogs with it.

#include "ui/dialogs/SessionDialogLayer.h"

#include <QTest>

#include "DialogTest.h"
#include "ui/dialogs/MsgBoxRules.h"

using namespace Qt::StringLiterals;

namespace {

class SessionDialogLayerTest : public DialogTest
{
protected:
    // Only the title varies. Two calls with one title give equal requests, so a test can find a
    // shown box by passing a second copy to `msgBoxTag`.
    static MsgBoxRequest box(const QString &title)
    {
        MsgBoxRequest request;
        request.sessionId = u"4c0a5f4e-2b6d-4d7e-9f00-1a2b3c4d5e6f"_s;
        request.type = u"error"_s;
        request.title = title;
        request.text = u"Some text"_s;
        return request;
    }
};

TEST_F(SessionDialogLayerTest, BoxesShowOverTheWindowUntilThePageHandsInItsArea)
{
    SessionDialogLayer layer(services(), overlay());
    layer.msgBox(box(u"Before the page"_s));
    const QString first = msgBoxTag(box(u"Before the page"_s));
    ASSERT_TRUE(layer.existing(first));
    EXPECT_EQ(layer.manager().dialog(first)->window(), window());
    EXPECT_TRUE(overlay()->isAncestorOf(layer.manager().dialog(first)));

    auto *page = new QWidget(overlay());
    page->setGeometry(0, 0, 600, 400);
    page->show();
    // From here on new boxes go to the page. The page is itself a child of the overlay, so the
    // check below asks for the page as ancestor; the overlay would match either way.
    layer.manager().setOverlayState(page);
    layer.msgBox(box(u"On the page"_s));
    const QString second = msgBoxTag(box(u"On the page"_s));

    // A message box replaces every dialog of its session.
    EXPECT_FALSE(layer.existing(first));
    ASSERT_TRUE(layer.existing(second));
    EXPECT_TRUE(page->isAncestorOf(layer.manager().dialog(second)));
}

TEST_F(SessionDialogLayerTest, TagsAndDismissalsReachOnlyTheirDialog)
{
    SessionDialogLayer layer(services(), overlay());
    const QString loading = layer.showLoading(u"Connecting..."_s);
    ASSERT_TRUE(layer.existing(loading));
    // A tag nobody uses is ignored without touching the open dialog.
    layer.dismissByTag(u"some-other-tag"_s);
    EXPECT_TRUE(layer.existing(loading));
    layer.dismissByTag(loading);
    EXPECT_FALSE(layer.existing(loading));

    layer.msgBox(box(u"Title"_s));
    layer.showLoading(u"Connecting..."_s);
    // Closes boxes and loading dialogs alike, whatever their tags.
    layer.dismissAll();
    EXPECT_TRUE(layer.manager().tags().isEmpty());
}

TEST_F(SessionDialogLayerTest, ASessionThatGoesTakesItsDialogsWithIt)
{
    // Held by pointer so that the layer can be destroyed in the middle of the test.
    auto layer = std::make_unique<SessionDialogLayer>(services(), overlay());
    layer->msgBox(box(u"Title"_s));
    // A QPointer turns null when its widget is destroyed, so it can be tested safely after the
    // layer is gone.
    QPointer<QWidget> shown = layer->manager().dialog(msgBoxTag(box(u"Title"_s)));
    ASSERT_TRUE(shown);
    layer.reset();
    // A widget released by deferred deletion still exists until the pending deletes have run, so
    // the checks come after this.
    flushDeletes();
    EXPECT_FALSE(shown);
    EXPECT_EQ(visibleDialogs(), 0);
}

} // namespace

namespace {

TEST_F(SessionDialogLayerTest, ADialogOfItsOwnShowsItsButtonsInOrderAndEscapeCancels)
{
    SessionDialogLayer layer(services(), overlay());
    QStringList pressed;
    SessionDialog dialog;
    dialog.tag = u"session-relay-hint2"_s;
    dialog.type = u"relay-hint2"_s;
    dialog.title = u"Connection Error"_s;
    dialog.text = u"Failed"_s;
    // The callbacks only note which button ran, and none closes the dialog. The third colour is in
    // ARGB form; its leading FF is full opacity and does not appear in the style sheet's
    // `#388e3c`.
    dialog.buttons = {{u"Close"_s, true, {}, [&] { pressed.append(u"Close"_s); }},
        {u"Retry"_s, false, {}, [&] { pressed.append(u"Retry"_s); }},
        {u"Connect via relay"_s, false, 0xFF388E3C, [&] { pressed.append(u"relay"_s); }}};
    dialog.onCancel = [&] { pressed.append(u"Escape"_s); };
    layer.showDialog(dialog);
    QWidget *shown = layer.manager().dialog(dialog.tag);
    ASSERT_TRUE(shown);
    QStringList labels;
    const auto buttons = shown->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        labels.append(button->text());
    // The brackets come from the test's translation, which shows that each label went through it.
    // The order is that in which the buttons were given.
    EXPECT_EQ(labels, (QStringList {u"[Close]"_s, u"[Retry]"_s, u"[Connect via relay]"_s}))
        << "translated labels";
    EXPECT_TRUE(buttons[2]->styleSheet().contains(u"#388e3c"_s)) << "the relay button is green";
    buttons[2]->click();
    // The click left the dialog open, so Escape reaches it and runs `onCancel` rather than the
    // Close button's callback.
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_EQ(pressed, (QStringList {u"relay"_s, u"Escape"_s}));
}

} // namespace
