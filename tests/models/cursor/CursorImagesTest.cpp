// The cursor's shapes: the current shape, the bounded caches, fetching evicted shapes again,
// the checks on shapes from the peer, native cursor keys and scales, and the built-in cursors.

#include "LogCapture.h"
#include "cursor/CursorTest.h"
#include "models/cursor/CustomCursor.h"
#include "models/cursor/NativeCursors.h"
#include "models/cursor/WindowCursors.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

using namespace Qt::StringLiterals;

// Drives a CursorModel through fake links and checks which shape is current, which pixels and
// images stay cached and when a shape is fetched again. Shapes reach the model through show and
// receive, or through FfiModel when the checks on peer input are the subject. The id and the shape
// travel separately: setId followed by updateCursorId asks for an id, and the old shape stays
// current until data for the new id is there. A fetch stays open until a test answers or fails it
// through links(), and settle must run before its outcome is checked. The later tests turn shapes
// into native cursors, which are held per window and outlive the pixels they were made from.
class CursorImages : public CursorTest
{
protected:
    static QString idOf(int i) { return u"s"_s + QString::number(i); }
    /// Lets the model take the answer to its fetch of `id`.
    static void settle(CursorModel &model, const QString &id)
    {
        // The outcome of a fetch is taken asynchronously, so this keeps the event loop running
        // until the id is no longer being fetched. ASSERT_TRUE returns only from this helper: on a
        // timeout the test is marked failed, but the caller goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isFetching(id); }));
    }
};

TEST_F(CursorImages, AShapeForTheCurrentIdBecomesCurrent)
{
    auto model = makeModel();
    model->setPeerId(u"123"_s);
    show(*model, u"7"_s, shape(24, 16, 3, 4));

    ASSERT_TRUE(model->currentCursorData());
    EXPECT_EQ(model->currentCursorData()->id(), u"7"_s);
    EXPECT_EQ(model->currentCursorData()->peerId(), u"123"_s);
    EXPECT_EQ(model->image().size(), QSize(24, 16));
    EXPECT_EQ(model->image().pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(QPointF(model->hotx(), model->hoty()), QPointF(3, 4));
    // The native bytes are blue, green, red, alpha.
    EXPECT_EQ(model->currentCursorData()->data()->left(4), QByteArray("\x1e\x14\x0a\xff", 4));
}

TEST_F(CursorImages, AShapeForAnotherIdIsKeptButNotShown)
{
    auto model = makeModel();
    show(*model, u"1"_s, shape(8, 8));
    // receive leaves the model's id at 1, so shape 2 goes straight to the switched-away list with
    // its pixels, although it was never shown.
    receive(*model, u"2"_s, shape(16, 16));
    EXPECT_EQ(model->currentCursorData()->id(), u"1"_s);
    EXPECT_EQ(model->image().width(), 8);
    ASSERT_TRUE(model->cachedData(u"2"_s));
    EXPECT_TRUE(model->cachedData(u"2"_s)->hasPixels());
    EXPECT_EQ(model->switchedAwayIds(), QStringList({u"2"_s}));
}

TEST_F(CursorImages, TheOldShapeShowsUntilTheNewOneArrives)
{
    auto model = makeModel();
    show(*model, u"1"_s, shape(8, 8));
    model->setId(u"2"_s);
    // Nothing is stored for id 2 yet, so this call starts a fetch and leaves shape 1 current. Only
    // the arrival of shape 2 makes the switch and puts 1 on the switched-away list.
    model->updateCursorId();
    EXPECT_EQ(model->currentCursorData()->id(), u"1"_s);
    EXPECT_EQ(model->image().width(), 8);
    EXPECT_EQ(links().fetches, QStringList({u"2"_s})) << "the core may still keep it";

    receive(*model, u"2"_s, shape(16, 16));
    EXPECT_EQ(model->currentCursorData()->id(), u"2"_s);
    EXPECT_EQ(model->image().width(), 16);
    EXPECT_EQ(model->switchedAwayIds(), QStringList({u"1"_s}));
}

TEST_F(CursorImages, The65thSwitchedAwayShapeReleasesTheOldestPixels)
{
    auto model = makeModel();
    // No shape ever arrives for this id, so each shape received below counts as switched away and
    // none takes the current place.
    model->setId(u"current"_s);
    for (int i = 0; i < CursorModel::kSwitchedAwayLimit; ++i)
        receive(*model, idOf(i), shape(4, 4));
    EXPECT_EQ(model->switchedAwayIds().size(), 64);
    EXPECT_TRUE(model->cachedData(idOf(0))->hasPixels());

    // The list holds s0 to s63 and is full. Adding s64 drops s0 from the front, which leaves s1 to
    // s64. The dropped entry can still be found by its id, but without pixels or image.
    receive(*model, idOf(64), shape(4, 4));
    EXPECT_EQ(model->switchedAwayIds().size(), 64);
    EXPECT_EQ(model->switchedAwayIds().first(), idOf(1));
    ASSERT_TRUE(model->cachedData(idOf(0))) << "the data stays";
    EXPECT_FALSE(model->cachedData(idOf(0))->hasPixels());
    EXPECT_TRUE(model->cachedData(idOf(0))->image().isNull());
    EXPECT_TRUE(model->cachedData(idOf(1))->hasPixels());
}

TEST_F(CursorImages, OneImageIsKeptWhileTheRemoteCursorIsHidden)
{
    auto model = makeModel();
    show(*model, u"a"_s, shape(4, 4));
    show(*model, u"b"_s, shape(6, 6));
    // With the remote cursor hidden the limit is one image, so showing b has already pushed out
    // the image of a.
    EXPECT_EQ(model->cachedImageIds(), QStringList({u"b"_s}));
    EXPECT_EQ(model->imageLimit(), 1);

    links().showsRemoteCursor = true;
    EXPECT_EQ(model->imageLimit(), 64);
    // The image of b is still cached, so 71 images compete for 64 places. The seven that go are b
    // and s0 to s5, which leaves s6 as the oldest and s69 as the newest.
    for (int i = 0; i < 70; ++i) {
        show(*model, idOf(i), shape(4, 4));
    }
    const QStringList kept = model->cachedImageIds();
    EXPECT_EQ(kept.size(), 64);
    EXPECT_EQ(kept.first(), idOf(6)) << "the least recently used went first";
    EXPECT_EQ(kept.last(), idOf(69));
}

TEST_F(CursorImages, AnEvictedImageIsFetchedAgainWhenItsIdReturns)
{
    auto model = makeModel();
    show(*model, u"a"_s, shape(4, 4));
    show(*model, u"b"_s, shape(6, 6));

    model->setId(u"a"_s);
    // Only the image of a was evicted, not its data. So a becomes current at once and this call
    // needs no fetch; reading image() below is what starts one.
    model->updateCursorId();
    EXPECT_EQ(model->currentCursorData()->id(), u"a"_s);
    EXPECT_TRUE(links().fetches.isEmpty()) << "its data is known";
    EXPECT_EQ(model->image().width(), 6) << "b's image shows until a's is back";
    EXPECT_EQ(links().fetches, QStringList({u"a"_s}));
    model->image();
    EXPECT_EQ(links().fetches.size(), 1) << "one fetch per id at a time";

    links().answerFetch(u"a"_s, shape(4, 4, 1, 1));
    settle(*model, u"a"_s);
    EXPECT_FALSE(model->isFetching(u"a"_s));
    EXPECT_EQ(model->image().width(), 4);
    // The limit is still one image, so the fetched image of a takes the place of b's.
    EXPECT_EQ(model->cachedImageIds(), QStringList({u"a"_s}));
}

TEST_F(CursorImages, AShapeTheCoreNoLongerHasIsMarkedUnavailable)
{
    // A failed fetch and an empty answer must end the same way, so both go through the same
    // checks.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the fetch fails" : "the core has nothing");
        auto model = makeModel();
        show(*model, u"a"_s, shape(4, 4));
        model->setId(u"gone"_s);
        model->updateCursorId();
        // The first pass ends with two fetches on record, so this exact match holds on the second
        // pass because makeModel starts with an empty record.
        ASSERT_EQ(links().fetches, QStringList({u"gone"_s}));
        if (fails)
            links().failFetch(u"gone"_s);
        else
            links().answerFetch(u"gone"_s, std::nullopt);
        settle(*model, u"gone"_s);

        EXPECT_EQ(model->unavailableId(), u"gone"_s);
        // Shape a was shown until now. Once the fetch has come back empty, the model drops it
        // instead of showing a shape that belongs to another id.
        EXPECT_FALSE(model->currentCursorData()) << "the view falls back to the default cursor";
        EXPECT_TRUE(model->image().isNull());
        model->updateCursorId();
        EXPECT_EQ(links().fetches.size(), 1) << "no fetch again while it is unavailable";

        // The mark covers only the id that is set. Leaving that id and coming back allows one more
        // try, hence two fetches in total.
        model->setId(u"a"_s);
        EXPECT_FALSE(model->unavailableId()) << "another id clears the mark";
        model->setId(u"gone"_s);
        model->updateCursorId();
        EXPECT_EQ(links().fetches.size(), 2);
    }
}

TEST_F(CursorImages, AFetchThatEndsAfterAClearIsDropped)
{
    auto model = makeModel();
    model->setId(u"a"_s);
    model->updateCursorId();
    // The order matters: clear runs while the fetch is still open, and the answer comes
    // afterwards. That late answer must end the fetch without refilling the caches that clear has
    // emptied.
    model->clear();
    links().answerFetch(u"a"_s, shape(4, 4));
    settle(*model, u"a"_s);
    EXPECT_FALSE(model->cachedData(u"a"_s));
    EXPECT_TRUE(model->cachedImageIds().isEmpty());
}

TEST_F(CursorImages, ShapesFromThePeerAreCheckedBeforeUse)
{
    const qint64 side = CursorData::kMaxShapeSide;
    struct Case {
        const char *name;
        qint64 width;
        qint64 height;
        qint64 bytes;
        bool accepted;
    };
    // In the first five rows the byte count equals width * height * 4, so those that fail do so by
    // their sides alone; -4 by -4 even gives a matching 64. The short and long buffers have valid
    // sides but 255 and 260 bytes instead of 256. In the last row the product is 2^80, which does
    // not fit in a qint64, so it has to be judged by its sides.
    const Case cases[] = {
        {"largest", side, side, side * side * 4, true},
        {"too wide", side + 1, 1, (side + 1) * 4, false},
        {"too tall", 1, side + 1, (side + 1) * 4, false},
        {"negative size", -4, -4, 64, false},
        {"zero size", 0, 8, 0, false},
        {"short buffer", 8, 8, 8 * 8 * 4 - 1, false},
        {"long buffer", 8, 8, 8 * 8 * 4 + 4, false},
        {"huge sizes", qint64(1) << 40, qint64(1) << 40, 16, false},
    };
    ModelContext &window = openedContext();
    FFI ffi(window);
    CursorModel &model = ffi.cursorModel();
    // A valid shape comes first, so that a rejected one has something to leave in place.
    ffi.ffiModel().handleCursorData(u"good"_s, 1, 1, 4, 4, shape(4, 4).colors);
    ASSERT_EQ(model.currentCursorData()->id(), u"good"_s);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray colors(qsizetype(c.bytes), '\x7f');
        ffi.ffiModel().handleCursorData(u"new"_s, 0, 0, c.width, c.height, colors);
        // A rejected shape must change nothing: the id, the current data and the last cursor id
        // kept by FfiModel all stay at the good shape.
        const QString expected = c.accepted ? u"new"_s : u"good"_s;
        EXPECT_EQ(model.id(), expected);
        EXPECT_EQ(model.currentCursorData()->id(), expected);
        EXPECT_EQ(ffi.ffiModel().lastCursorId().value("id"_L1).toString(), expected);
        // An accepted shape replaces the baseline, so the good one is put back for the next row.
        if (c.accepted)
            ffi.ffiModel().handleCursorData(u"good"_s, 1, 1, 4, 4, shape(4, 4).colors);
    }
}

TEST_F(CursorImages, AHotSpotOutsideTheShapeIsClampedIntoIt)
{
    auto model = makeModel();
    // The valid range runs from 0 to side - 1 on each axis. For a 32 by 16 shape, (32, 16) is
    // already one past the last pixel and becomes (31, 15), while (100, -5) becomes (31, 0).
    const std::pair<QPoint, QPointF> cases[]
        = {{{100, -5}, {31, 0}}, {{-1, 40}, {0, 15}}, {{12, 7}, {12, 7}}, {{32, 16}, {31, 15}}};
    for (const auto &[given, clamped] : cases) {
        SCOPED_TRACE(given.x());
        // The id is the same on each pass, so new data has to replace what is stored under it.
        show(*model, u"c"_s, shape(32, 16, given.x(), given.y()));
        const CursorDataPtr data = model->currentCursorData();
        EXPECT_EQ(QPointF(data->hotxOrigin(), data->hotyOrigin()), clamped);
        EXPECT_EQ(QPointF(model->hotx(), model->hoty()), clamped);
    }
}

TEST_F(CursorImages, NativeKeysNameThePeerShapeAndRasterSize)
{
    struct Case {
        int width;
        int height;
        double scale;
        const char *key; // after the model's instance number
    };
    // After the peer and shape ids come the scaled sides times 10^7, then the raster sides: 32 *
    // 1.5 = 48 gives 480000000 and 48. The key uses the limited scale, not the one asked for. At
    // 0.1 a side of 32 would be 3.2 and is raised to 12, and 256 by 128 at 4 is held to 512 by 256
    // by its longer side.
    const Case cases[] = {
        {32, 32, 1.5, "123456789_65539_480000000_480000000_48_48"},
        {32, 32, 1, "123456789_65539_320000000_320000000_32_32"},
        {32, 32, 0.1, "123456789_65539_120000000_120000000_12_12"},
        {48, 24, 1.25, "123456789_65539_600000000_300000000_60_30"},
        {30, 20, 0.7, "123456789_65539_210000000_140000000_21_14"},
        {32, 32, 20, "123456789_65539_5120000000_5120000000_512_512"},
        {256, 128, 4, "123456789_65539_5120000000_2560000000_512_256"},
    };
    auto model = makeModel();
    model->setPeerId(u"123456789"_s);
    const QString prefix = QString::number(model->instanceNumber()) + u'_';
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        show(*model, u"65539"_s, shape(c.width, c.height));
        // This reference owns nothing. It stays valid because the model keeps the shape as its
        // current one.
        CursorData &data = *model->currentCursorData();
        EXPECT_EQ(model->nativeKey(data, c.scale), prefix + QLatin1StringView(c.key));
        ASSERT_TRUE(data.data());
        // Asking for the key has also applied the scale, so the pixels must now match the raster
        // size at 4 bytes each: 48 * 48 * 4 for the first row.
        EXPECT_EQ(data.data()->size(), qsizetype(data.scaledWidth()) * data.scaledHeight() * 4);
    }
}

TEST_F(CursorImages, ScalesAreLimitedAndEachRejectionIsLoggedOnce)
{
    LogCapture log;
    auto model = makeModel();
    show(*model, u"9"_s, shape(32, 32, 8, 4));
    CursorData &data = *model->currentCursorData();
    auto rejections = [&log] { return log.matching(u"rejected scale"_s).size(); };

    EXPECT_EQ(data.checkUpdateScale(20), 16) << "512 / 32";
    // The hot spot follows the limited scale of 16, not the requested 20: 8 * 16 = 128 and 4 * 16
    // = 64.
    EXPECT_EQ(QPointF(data.hotx(), data.hoty()), QPointF(128, 64));
    EXPECT_EQ(rejections(), 1);
    EXPECT_EQ(data.checkUpdateScale(20), 16);
    EXPECT_EQ(rejections(), 1) << "the same rejection is logged once";
    // A scale of 16 is exactly at the limit and is accepted, which makes the next rejection count
    // as a new one.
    EXPECT_EQ(data.checkUpdateScale(16), 16);
    EXPECT_EQ(data.checkUpdateScale(20), 16);
    EXPECT_EQ(rejections(), 2) << "logged again after a scale was accepted";

    EXPECT_EQ(data.checkUpdateScale(0.1), 0.375) << "12 / 32: no side below 12 pixels";
    EXPECT_EQ(data.scaledWidth(), 12);
    EXPECT_EQ(data.data()->size(), 12 * 12 * 4);

    // Building this key also sets the scale to 2, and that is the previous scale the loop below
    // expects to survive.
    const QString key = model->nativeKey(data, 2);
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -1.0}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(data.checkUpdateScale(bad), 2) << "the previous scale stays";
        EXPECT_EQ(model->nativeKey(data, bad), key);
    }
}

TEST_F(CursorImages, NativeCursorsAreRegisteredOncePerKeyAndFreeThePixels)
{
    auto model = makeModel();
    NativeCursors &native = WindowCursors::of(context()).nativeCursors();
    show(*model, u"1"_s, shape(16, 16, 2, 3));
    const CursorDataPtr first = model->currentCursorData();

    const auto cursor = buildCursorOfCache(*model, first, 2);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot(), QPoint(4, 6));
    // Read after the first build, so it includes this model's one entry; the checks below compare
    // against it.
    const qsizetype registered = native.count();
    buildCursorOfCache(*model, first, 2);
    EXPECT_EQ(native.count(), registered) << "later uses only name the key";
    EXPECT_TRUE(first->hasPixels()) << "the current shape keeps its pixels";

    // Switching away frees the pixels at once and keeps shape 1 off the switched-away list,
    // because its native cursor can draw it without them.
    show(*model, u"2"_s, shape(8, 8));
    EXPECT_FALSE(first->hasPixels()) << "its native cursor holds them";
    EXPECT_FALSE(model->switchedAwayIds().contains(u"1"_s));

    // A registered shape is drawn again from the native cursor; at a new scale it is fetched.
    model->setId(u"1"_s);
    model->updateCursorId();
    EXPECT_TRUE(buildCursorOfCache(*model, first, 2));
    // Shape 1 has neither pixels nor a native cursor for scale 3. The hot spot (4, 6) shows that
    // the scale 2 cursor is returned, since scale 3 would give (6, 9).
    EXPECT_EQ(buildCursorOfCache(*model, first, 3)->hotSpot(), QPoint(4, 6))
        << "the last cursor shown stands in";
    EXPECT_TRUE(links().fetches.contains(u"1"_s));

    model->clear();
    // Shape 2 was shown but never built, so only the entry of shape 1 goes.
    EXPECT_EQ(native.count(), registered - 1) << "clear deletes the model's native cursors";
}

TEST_F(CursorImages, TheForbiddenSignNeverReplacesTheLastRemoteCursor)
{
    auto model = makeModel();
    WindowCursors &window = WindowCursors::of(context());
    show(*model, u"1"_s, shape(16, 16));
    buildCursorOfCache(*model, model->currentCursorData(), 1);
    const auto shown = model->lastShownKey();
    ASSERT_TRUE(shown);

    // A cursor is returned for the sign, yet the last shown key stays. The default cursor below
    // does move it.
    EXPECT_TRUE(buildCursorOfCache(*model, window.preForbiddenCursor().cursorData, 1));
    EXPECT_EQ(model->lastShownKey(), shown);
    buildCursorOfCache(*model, window.preDefaultCursor().cursorData, 1);
    EXPECT_NE(model->lastShownKey(), shown);
    // A new model has shown nothing so far, so without cursor data there is no earlier cursor to
    // stand in and the result is empty.
    EXPECT_FALSE(buildCursorOfCache(*makeModel(), nullptr, 1)) << "defer to the view underneath";
}

TEST_F(CursorImages, TwoModelsOfOneWindowMakeDifferentKeys)
{
    auto first = makeModel();
    auto second = makeModel();
    for (CursorModel *model : {first.get(), second.get()}) {
        model->setPeerId(u"123"_s);
        show(*model, u"5"_s, shape(16, 16));
    }
    // Peer, shape id, size and scale are all equal, so only the instance number at the front tells
    // the keys apart. The native cursors belong to the window, and equal keys would make both
    // models share one entry.
    EXPECT_NE(first->nativeKey(*first->currentCursorData(), 1),
        second->nativeKey(*second->currentCursorData(), 1));
}

TEST_F(CursorImages, TheBuiltInCursorsAreSharedByTheWindow)
{
    auto model = makeModel();
    WindowCursors &window = WindowCursors::of(context());
    const PredefinedCursor &dot = window.preDefaultCursor();
    EXPECT_EQ(dot.id, u"-1"_s);
    EXPECT_EQ(dot.image.size(), QSize(32, 32));
    EXPECT_EQ(QPointF(dot.cursorData->hotx(), dot.cursorData->hoty()), QPointF(16, 16));
    const QColor centre = dot.image.pixelColor(16, 16);
    // The dot is translucent, so its colour is compared without alpha, which is checked separately
    // with a tolerance.
    EXPECT_EQ(QColor(centre.red(), centre.green(), centre.blue()), QColor(0, 133, 255));
    EXPECT_NEAR(centre.alphaF(), 0.76, 0.01);
    EXPECT_EQ(dot.image.pixelColor(0, 0).alpha(), 0);

    const PredefinedCursor &forbidden = window.preForbiddenCursor();
    EXPECT_EQ(forbidden.id, u"-2"_s);
    EXPECT_EQ(QPointF(forbidden.cursorData->hotx(), forbidden.cursorData->hoty()), QPointF(0, 0));
    EXPECT_EQ(forbidden.image.pixelColor(11, 2).red(), 0xd8) << "the sign's ring";

    auto another = makeModel();
    // Comparing addresses proves that the second model made no new copy: the window hands out the
    // same object.
    EXPECT_EQ(&WindowCursors::of(context()).preDefaultCursor(), &dot);
    EXPECT_EQ(model->id(), u"-1"_s) << "a new model shows the default cursor";
}

TEST_F(CursorImages, AModelThatOutlivesItsWindowLeavesQuietly)
{
    // The window is owned by the test here, so that it can be destroyed before the model. The
    // explicit return type makes the lambda return the library by reference rather than as a copy.
    auto window
        = std::make_unique<ModelContext>([]() -> CoreSymbolSource & { return testcore::library(); },
            facts(), clock(), QStringList());
    auto state = std::make_shared<FakeCursorLinks::State>();
    auto model = std::make_unique<CursorModel>(*window, std::make_unique<FakeCursorLinks>(state));
    show(*model, u"1"_s, shape(8, 8));
    // Building a native cursor gives the window an entry for this model, so clear and the
    // destructor below have something to release after the window is gone.
    ASSERT_TRUE(buildCursorOfCache(*model, model->currentCursorData(), 1));

    window.reset();
    model->clear();
    model.reset();
}
