// The small views several pages share: unread badges, the remote input block, avatars, platform
// pictures, the Windows 10 border line and views of pending values. Offscreen, no window shown.

#include <QBuffer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "WindowTest.h"
#include "models/window/StateGlobal.h"
#include "ui/theme/MyTheme.h"
#include "ui/widgets/Avatar.h"
#include "ui/widgets/DisabledTextColor.h"
#include "ui/widgets/FutureBuilder.h"
#include "ui/widgets/Logo.h"
#include "ui/widgets/MobileActionsPlacement.h"
#include "ui/widgets/PlatformImage.h"
#include "ui/widgets/RemoteBlock.h"
#include "ui/widgets/UnreadBadge.h"
#include "ui/widgets/WindowBorderLine.h"

using namespace Qt::StringLiterals;

namespace {

/// An answer served from memory; one that never finishes stays open.
class FakeReply : public QNetworkReply
{
public:
    // The announced length is kept apart from the real body, so a test can claim a size the body
    // does not have. Without a value no Content-Length header is set, and the reader has only the
    // received bytes to go by.
    FakeReply(const QNetworkRequest &request, QByteArray body, std::optional<qint64> announced,
        bool finishes, QObject *parent)
        : QNetworkReply(parent)
        , m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        // QIODevice refuses to read from a device that is not open, so the reply is opened before
        // anyone can ask for data.
        open(QIODevice::ReadOnly);
        if (announced)
            setHeader(QNetworkRequest::ContentLengthHeader, *announced);
        if (!finishes)
            return;
        // The zero timer holds the answer back until the event loop runs, as a real network would.
        // Callers can therefore connect their slots or spies after the request has returned. With
        // the reply as context, the timer does nothing once the reply is destroyed.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT metaDataChanged();
            Q_EMIT readyRead();
            setFinished(true);
            Q_EMIT finished();
        });
    }
    void abort() override
    {
        // A reply may finish only once; aborting after the answer must not emit finished() again.
        if (isFinished())
            return;
        setError(OperationCanceledError, u"aborted"_s);
        setFinished(true);
        Q_EMIT finished();
    }
    qint64 bytesAvailable() const override
    {
        // QIODevice may read ahead into its own buffer, which moves m_at past bytes the caller has
        // not seen yet. Adding the base class count keeps those in the sum.
        return m_body.size() - m_at + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At the end of the body n becomes 0, so nothing is copied and 0 is returned instead of an
        // error.
        const qint64 n = qMin(maxSize, m_body.size() - m_at);
        std::memcpy(data, m_body.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_at = 0;
};

// Answers every request with the body, length and finish setting held at that moment. Changing the
// fields affects the next request, not replies already made, and no traffic leaves the process.
class FakeNetwork : public QNetworkAccessManager
{
public:
    QByteArray body;
    std::optional<qint64> announced;
    bool finishes = true;
    QList<QUrl> requested;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        requested.append(request.url());
        // The manager is the parent, so a reply nobody deletes goes away with it.
        return new FakeReply(request, body, announced, finishes, this);
    }
};

// Encodes a one-colour picture in memory, so the tests need no image files and can choose exact
// pixel sizes.
QByteArray pngBytes(const QSize &size, QColor color = Qt::blue)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// grab() paints the widget and its children into a pixmap, which works even when the widget was
// never shown.
QRgb pixelAt(QWidget &widget, QPoint at)
{
    return widget.grab().toImage().pixel(at);
}

} // namespace

TEST(ViewHelpers, TheUnreadBadgeShowsOnlyACountAboveZero)
{
    QWidget host;
    auto *badge = new UnreadBadge(&host);
    // The host is never shown, so isVisible() would be false for any count. isHidden() looks at
    // the badge's own state and can tell the cases apart.
    for (int count : {0, -3}) {
        badge->setCount(count);
        EXPECT_TRUE(badge->isHidden()) << count;
    }
    badge->setCount(7);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->size(), QSize(16, 16));
    // In a 16 by 16 circle centred on (8, 8), the point (8, 2) is 6 away from the middle and
    // inside the radius of 8, while the corner (0, 0) is about 11 away and outside.
    EXPECT_EQ(pixelAt(*badge, {8, 2}), UnreadBadge::kColor) << "a red circle";
    EXPECT_NE(pixelAt(*badge, {0, 0}), UnreadBadge::kColor) << "round, not square";

    // The builder hands the badge back through this reference and returns the widget that carries
    // it.
    UnreadBadge *pinned = nullptr;
    QWidget *chat = unreadTopRightBuilder(pinned, nullptr, &host);
    EXPECT_EQ(pinned->size(), QSize(12, 12));
    EXPECT_EQ(pinned->pos(), QPoint(chat->width() - 12, 0))
        << "pinned to the icon's top-right corner";
    QLabel icon;
    UnreadBadge *onIcon = UnreadBadge::pinTopRight(&icon);
    // The icon is shown first because Qt delivers a resize event at once only to a visible widget;
    // a hidden one gets it later. The new place is 40 - 12 = 28.
    icon.show();
    icon.resize(40, 40);
    EXPECT_EQ(onIcon->pos(), QPoint(28, 0)) << "and stays there when the icon grows";
}

TEST(ViewHelpers, PlatformPicturesByPlatformText)
{
    // The last two rows show that the text must match exactly: "Mac" is not "Mac OS" and, like
    // "iOS", ends up with the Windows picture.
    const std::pair<const char *, const char *> names[] = {
        {"Mac OS", "mac"},
        {"Linux", "linux"},
        {"Android", "android"},
        {"Windows", "win"},
        {"iOS", "win"},
        {"Mac", "win"},
    };
    for (const auto &[platform, name] : names) {
        std::unique_ptr<QWidget> image(getPlatformImage(QString::fromUtf8(platform), 40));
        EXPECT_EQ(image->objectName(), QString::fromUtf8(name)) << platform;
        EXPECT_EQ(image->size(), QSize(40, 40));
        EXPECT_FALSE(qobject_cast<QLabel *>(image.get())->pixmap().isNull()) << platform;
    }
    // An empty platform still gives a box of the asked size, so a layout around it does not shift;
    // only the pixmap is missing.
    std::unique_ptr<QWidget> empty(getPlatformImage(QString(), 30));
    EXPECT_EQ(empty->size(), QSize(30, 30));
    EXPECT_TRUE(qobject_cast<QLabel *>(empty.get())->pixmap().isNull());

    EXPECT_EQ(iconHardDrive().size(), QSize(200, 200));
    EXPECT_EQ(&iconHardDrive(), &iconHardDrive()) << "made once";
    std::unique_ptr<QWidget> icon(loadIcon(48));
    EXPECT_EQ(icon->size(), QSize(48, 48));
}

TEST(ViewHelpers, AvatarsFromDataUrlsOrFallBack)
{
    // The picture is 4 by 2, so its decoded size cannot be confused with the 32 by 32 widget that
    // shows it.
    const QString picture
        = u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes({4, 2}).toBase64());
    QWidget host;
    // One fallback serves all the cases, so a picture that decodes must leave it alive for the
    // rows that follow.
    auto *fallback = new QLabel(u"AB"_s, &host);
    const struct {
        QString avatar;
        bool picture;
    } cases[] = {
        {picture, true},
        {u"  "_s + picture + u"\n"_s, true},
        {u"data:image/png;base64"_s, false}, // no comma
        {u"data:image/png;base64,@@@@"_s, false}, // not base64
        {u"data:image/png;base64,aGVsbG8="_s, false}, // base64, but no picture
        {u"ftp://example.com/a.png"_s, false},
        {u"http://example.com/a.png"_s, false}, // only https is fetched
        {u"file:///etc/passwd"_s, false},
        {u"just text"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.avatar.left(40).toStdString());
        QWidget *avatar = buildAvatarWidget(c.avatar, 32, {std::nullopt, fallback}, &host);
        if (c.picture) {
            auto *image = qobject_cast<AvatarImage *>(avatar);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), QSize(32, 32));
            EXPECT_EQ(image->image().size(), QSize(4, 2));
            delete image;
        } else {
            // The fallback itself comes back, not a wrapper around it.
            EXPECT_EQ(avatar, fallback);
        }
    }
    // Callers that pass no fallback have to be ready for a null widget.
    EXPECT_EQ(buildAvatarWidget(u""_s, 32), nullptr) << "no text and no fallback: nothing";
    EXPECT_EQ(buildAvatarWidget(u"http://example.com/a.png"_s, 32), nullptr);
}

TEST(ViewHelpers, AvatarAddressesAreFetchedOverHttpsWithinLimits)
{
    QWidget host;
    FakeNetwork network;
    FakeClock clock;
    auto fetch = [&](QWidget *fallback = nullptr) {
        auto *image = qobject_cast<AvatarImage *>(buildAvatarWidget(
            u"https://example.com/me.png"_s, 32, {4.0, fallback, &network, &clock}, &host));
        EXPECT_TRUE(image);
        return image;
    };
    // A picture arrives.
    network.body = pngBytes({8, 8});
    AvatarImage *good = fetch();
    // The spy can be attached after the fetch because the fake reply answers only from the event
    // loop, which wait() runs.
    QSignalSpy loaded(good, &AvatarImage::loaded);
    ASSERT_TRUE(loaded.wait(2000));
    EXPECT_EQ(good->image().size(), QSize(8, 8));
    EXPECT_EQ(network.requested.last(), QUrl(u"https://example.com/me.png"_s));

    // The first row is a valid small picture whose header alone is over the limit. The second has
    // no header and runs one byte over. The third is small but does not decode, and the fourth is
    // a real PNG one pixel too wide.
    const struct {
        const char *what;
        QByteArray body;
        std::optional<qint64> announced;
    } failures[] = {
        {"announced too large", pngBytes({8, 8}), AvatarImage::kMaxBytes + 1},
        {"larger than announced", QByteArray(AvatarImage::kMaxBytes + 1, 'x'), std::nullopt},
        {"no picture", QByteArray("<html></html>"), std::nullopt},
        {"too many pixels", pngBytes({AvatarImage::kMaxSide + 1, 1}), std::nullopt},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        network.body = f.body;
        network.announced = f.announced;
        // Without a parent the label starts out hidden, so the isHidden() check below has
        // something to prove.
        auto *fallback = new QLabel(u"AB"_s);
        AvatarImage *image = fetch(fallback);
        QSignalSpy failed(image, &AvatarImage::failed);
        ASSERT_TRUE(failed.wait(2000));
        EXPECT_TRUE(image->image().isNull());
        EXPECT_FALSE(fallback->isHidden()) << "the fallback takes the picture's place";
    }

    // An answer that never comes ends at the time-out, leaving an empty box without a fallback.
    network.announced.reset();
    // The reply now emits nothing by itself, which leaves the fake clock as the only thing that
    // can end the request.
    network.finishes = false;
    AvatarImage *slow = fetch();
    QSignalSpy failed(slow, &AvatarImage::failed);
    // One millisecond short of the limit nothing may happen; the next one reaches kTimeoutMs
    // exactly and must report one failure, without the event loop running in between.
    clock.advance(std::chrono::milliseconds(AvatarImage::kTimeoutMs - 1));
    EXPECT_EQ(failed.count(), 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(slow->size(), QSize(0, 0));
}

TEST(ViewHelpers, ABlockedRegionTakesNoFocusAndAbsorbsThePointer)
{
    QWidget window;
    auto *content = new QWidget;
    auto *button = new QPushButton(u"Press"_s, content);
    button->setGeometry(10, 10, 80, 30);
    button->setFocusPolicy(Qt::StrongFocus);
    // Keeps the setter the block passes to its query, so the test decides when the answer arrives.
    std::function<void(bool)> answer;
    auto *block = new RemoteBlock(
        content, true,
        [&answer](QObject *, std::function<void(bool)> set) { answer = std::move(set); }, &window);
    block->resize(200, 100);
    window.resize(200, 100);
    window.show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Taken before blocking at a point outside the button, which covers x 10 to 90 and y 10 to 40,
    // so both samples compare plain background.
    const QRgb unveiled = pixelAt(*block, {150, 80});

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(block, &enter);
    ASSERT_TRUE(answer) << "entering asks whether to block";
    answer(true);
    EXPECT_TRUE(block->blocked());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The click goes to whatever lies on top at the button's centre, as a real pointer's would.
    // Sent straight to the button it would bypass a cover. Were the button on top, (50, 25) would
    // still fall inside its 80 by 30 area and be counted.
    QTest::mouseClick(block->childAt(50, 25), Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(clicked.count(), 0) << "nothing inside reacts while blocked";
    EXPECT_LT(qGray(pixelAt(*block, {150, 80})), qGray(unveiled)) << "the veil darkens the region";

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(block, &leave);
    EXPECT_FALSE(block->blocked()) << "leaving lifts the block";
    // The button gets back the policy it had before, not some default.
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ViewHelpers, DisabledTextIsTheTitleColourAtSixtyPercent)
{
    for (bool dark : {false, true}) {
        const Theme &theme = MyTheme::theme(dark);
        // An enabled control gets no colour at all, which leaves the choice to the caller.
        EXPECT_FALSE(disabledTextColor(theme, true));
        const auto color = disabledTextColor(theme, false);
        ASSERT_TRUE(color);
        EXPECT_EQ(color->rgb(), theme.colors.text.rgb());
        // The factor applies to the alpha the theme colour already has: opaque text ends at 0.6.
        // The tolerance allows for rounding, as one step of an 8-bit alpha is about 0.004.
        EXPECT_NEAR(color->alphaF(), theme.colors.text.alphaF() * 0.6, 0.01);
    }
}

TEST(ViewHelpers, PendingValuesShowWhenTheyArrive)
{
    auto build = [](const QString &text) -> QWidget * { return new QLabel(text); };
    QPromise<QString> pending;
    pending.start();
    std::unique_ptr<QWidget> view(futureBuilder<QString>(pending.future(), build));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->findChildren<QLabel *>().isEmpty()) << "empty while pending";
    pending.addResult(u"ready"_s);
    pending.finish();
    // The result reaches the view through the event loop, so the test keeps processing events
    // until the label exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->findChildren<QLabel *>().isEmpty(); }));
    EXPECT_EQ(view->findChild<QLabel *>()->text(), u"ready"_s);

    std::unique_ptr<QWidget> failed(futureBuilder<QString>(
        QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(std::runtime_error("no"))),
        build));
    // The builder dereferences its argument, so it must not be called for an empty optional; the
    // view stays empty instead.
    std::unique_ptr<QWidget> none(
        futureBuilder<std::optional<QString>>(QtFuture::makeReadyFuture(std::optional<QString>()),
            [](const std::optional<QString> &text) -> QWidget * { return new QLabel(*text); }));
    // Both futures are finished already: their answers are the events posted so far.
    QCoreApplication::processEvents();
    EXPECT_TRUE(failed->findChildren<QLabel *>().isEmpty());
    EXPECT_TRUE(none->findChildren<QLabel *>().isEmpty());
}

TEST(ViewHelpers, TheMobileActionBarFollowsTheCanvasScale)
{
    // These values fit twice the canvas scale with a floor of 0.85: 0.3 would give 0.6 and is
    // raised, 1.0 gives 2.0, and 0.425 is where both meet.
    EXPECT_DOUBLE_EQ(mobileactions::barScale(0.3), 0.85);
    EXPECT_DOUBLE_EQ(mobileactions::barScale(1.0), 2.0);
    EXPECT_DOUBLE_EQ(mobileactions::barScale(0.425), 0.85);
    // At x = 300 a bar 400 wide, or 200 at scale 2, sits in the middle of 1000. Its top is 250
    // above the lower edge.
    EXPECT_EQ(mobileactions::initialPosition(QSizeF(1000, 800), 2.0), QPointF(300, 550));
}

// Adds nothing to WindowTest; it gives these tests a suite name of their own.
class BorderLine : public WindowTest
{
};

TEST_F(BorderLine, OnlyWindows10DrawsTheTopLineAndOnlyWhileTheWindowIsNormal)
{
    // 10240 is the first Windows 10 build and 22000 the first of Windows 11, so the rows test both
    // ends of the range, with 7601 below it.
    const std::pair<qint64, bool> builds[]
        = {{19045, true}, {10240, true}, {22000, false}, {7601, false}};
    for (const auto &[build, drawn] : builds) {
        SCOPED_TRACE(build);
        // Set before the window and the line are made, so that both see this row's build.
        facts().build = build;
        WindowContext &window = openedWindow();
        QWidget view;
        view.resize(300, 200);
        view.show();
        WindowBorderLine *line = workaroundWindowBorder(window, &view, false);
        EXPECT_EQ(line != nullptr, drawn);
        if (!line)
            continue;
        EXPECT_EQ(line->geometry(), QRect(0, 0, 300, 1));
        // The value is ordered alpha, red, green, blue: black at 221 of 255, about 87 percent. The
        // dark line below is an opaque grey.
        EXPECT_EQ(line->color().rgba(), 0xDD000000);
        EXPECT_DOUBLE_EQ(line->thickness(), 0.6);
        line->setDark(true);
        EXPECT_EQ(line->color().rgba(), 0xFF9E9E9E);
        EXPECT_DOUBLE_EQ(line->thickness(), 0.2);
        view.resize(500, 200);
        EXPECT_EQ(line->width(), 500) << "full width";
        window.stateGlobal().setMaximized(true);
        EXPECT_TRUE(line->isHidden());
        // Cleared before full screen is set, so that each state is shown to hide the line by
        // itself.
        window.stateGlobal().setMaximized(false);
        window.stateGlobal().setFullscreen(true);
        EXPECT_TRUE(line->isHidden());
        window.stateGlobal().setFullscreen(false);
        EXPECT_FALSE(line->isHidden());
    }
}
