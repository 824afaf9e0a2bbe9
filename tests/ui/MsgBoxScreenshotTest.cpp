// A message box as a user sees it, in the light and in the dark theme: the veil darkens the
// page, the card has the theme's dialog colour. With VELTHAR_SCREENSHOT_DIR set, each picture
// is also saved there as msgbox-light.png and msgbox-dark.png.

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "ColorMatch.h"
#include "DialogTest.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/MsgBoxRules.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

/// `base` seen through `veil`.
QColor through(const QColor &base, const QColor &veil)
{
    const double a = veil.alphaF();
    const auto mix
        = [a](int under, int over) { return static_cast<int>(under * (1 - a) + over * a + 0.5); };
    return QColor(mix(base.red(), veil.red()), mix(base.green(), veil.green()),
        mix(base.blue(), veil.blue()));
}

} // namespace

TEST_F(DialogTest, AMessageBoxInTheLightAndTheDarkTheme)
{
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        const QString name = theme->dark ? u"dark"_s : u"light"_s;
        SCOPED_TRACE(name.toStdString());
        MyTheme::apply(*theme);
        window()->setAutoFillBackground(true);
        // A page beneath, so the veil has something to darken.
        auto *page = new QWidget(overlay());
        page->setGeometry(overlay()->rect());
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(40, 40, 40, 40);
        auto *heading = new QLabel(u"Control Remote Desktop"_s);
        QFont font = heading->font();
        font.setPixelSize(22);
        font.setBold(true);
        heading->setFont(font);
        column->addWidget(heading);
        column->addStretch(1);
        page->show();
        page->lower();

        DialogServices shown = services();
        shown.translate = {};
        OverlayDialogManager dialogs(shown);
        dialogs.setWindowOverlay(overlay());
        MsgBoxRequest box;
        box.sessionId = u"4c0a5f4e-2b6d-4d7e-9f00-1a2b3c4d5e6f"_s;
        box.type = u"error"_s;
        box.title = u"Connection Error"_s;
        box.text
            = u"Failed to connect via relay server: the peer is offline. See https://example.com/help."_s;
        box.reconnectTimeout = 5;
        MsgBoxActions actions;
        actions.reconnect = [](bool) {};
        msgBox(dialogs, box, actions);
        QWidget *dialog = dialogs.dialog(msgBoxTag(box));
        ASSERT_NE(dialog, nullptr);

        QCoreApplication::processEvents(); // as a user would see it: laid out
        const QImage shot = window()->grab().toImage();
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        if (qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR")) {
            ASSERT_TRUE(shot.save(dir.filePath(u"msgbox-%1.png"_s.arg(name))));
        }

        const QColor page_ = theme->colors.scaffoldBackground;
        EXPECT_TRUE(colorNear(shot.pixelColor(overlay()->width() - 5, overlay()->height() - 5),
            through(page_, theme->dialogMask), 9))
            << "the veil";
        const QPoint insideCard = dialog->mapTo(window(), QPoint(dialog->width() / 2, 8));
        EXPECT_TRUE(colorNear(shot.pixelColor(insideCard), theme->colors.dialogBackground, 9))
            << "the card";
        delete page;
    }
    MyTheme::apply(MyTheme::lightTheme());
}
