// What the demo peer does around a session: its connection figures, the print job it sends when
// configured, and screenshots of its current frame saved as real PNG files.

#include <QImage>
#include <QTemporaryDir>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

// Every test connects to a peer with one display of 320x200 and goes on only after its first
// frame. Screenshots then follow a fixed round: request one, wait for its event, and answer it
// once through handle().
class DemoPeriphery : public CoreTest
{
protected:
    void TearDown() override
    {
        connected.reset();
        CoreTest::TearDown();
    }
    void connect(json config = json::object())
    {
        config["demo-displays"] = "320x200";
        control().config(config);
        connected = std::make_unique<DemoSession>(core());
        ASSERT_EQ(connected->add(), QString());
        connected->start();
        ASSERT_TRUE(connected->waitForFrameNotices(0, 1));
    }
    // Empty text means the action succeeded; anything else is the error to show.
    QString handle(const QString &action)
    {
        return testcore::resultOf(sessionOps().sessionHandleScreenshot(connected->id(), action));
    }

    std::unique_ptr<DemoSession> connected;
};

TEST_F(DemoPeriphery, ReportsItsFiguresAndSendsAPrintJobWhenConfigured)
{
    // At one frame a second the job follows the first frame.
    connect({{"demo-print-job", "Y"}, {"demo-fps", "1"}});
    const json quality = connected->waitForEvent("update_quality_status");
    ASSERT_FALSE(quality.is_null());
    // The rates are JSON text keyed by display number, so one frame a second on display 0 reads
    // {"0": 1}.
    EXPECT_EQ(json::parse(quality["fps"].get<std::string>()), (json {{"0", 1}}))
        << "its frame rate";
    const json job = connected->waitForEvent("printer_request");
    ASSERT_FALSE(job.is_null());
    EXPECT_TRUE(job["id"].is_number_integer());
    EXPECT_TRUE(job["path"].is_string());
}

TEST_F(DemoPeriphery, AScreenshotIsAPngOfTheCurrentFrameKeptUntilAnswered)
{
    connect();
    const QString early = handle(u"2"_s);
    EXPECT_FALSE(early.isEmpty()) << "nothing to keep before a screenshot";

    QTemporaryDir dir;
    // The text "0:" followed by a path saves the picture there; "1" and "2" take no path and must
    // leave no file.
    struct Case {
        const char *action;
        bool saves;
    };
    for (const Case c : {Case {"0:", true}, Case {"1", false}, Case {"2", false}}) {
        SCOPED_TRACE(c.action);
        const int nth = int(connected->events("screenshot").size()) + 1;
        testcore::resultOf(sessionOps().sessionTakeScreenshot(connected->id(), 0));
        const json event = connected->waitForEvent("screenshot", nth);
        ASSERT_FALSE(event.is_null());
        // An empty message means the screenshot succeeded.
        EXPECT_EQ(event["msg"], "");
        // Each round has its own file name, shot-1 to shot-3, so the file saved in the first can't
        // be mistaken for one written later.
        const QString path = dir.filePath(u"shot-%1.png"_s.arg(nth));
        const QString action = QString::fromLatin1(c.action) + (c.saves ? path : QString());
        EXPECT_EQ(handle(action), QString());
        EXPECT_EQ(QFile::exists(path), c.saves);
        if (c.saves) {
            QImage image(path, "PNG");
            ASSERT_FALSE(image.isNull()) << "a PNG any decoder reads";
            EXPECT_EQ(image.size(), QSize(320, 200));
        }
        // The first answer used up the kept picture, so another one finds nothing, just as before
        // the first screenshot.
        EXPECT_FALSE(handle(u"2"_s).isEmpty()) << "one answer per screenshot";
    }

    const int last = int(connected->events("screenshot").size()) + 1;
    testcore::resultOf(sessionOps().sessionTakeScreenshot(connected->id(), 0));
    ASSERT_FALSE(connected->waitForEvent("screenshot", last).is_null());
    // A fresh screenshot is needed here, or the error could come from having none kept. The
    // missing folders aren't created for the file.
    EXPECT_FALSE(handle(u"0:"_s + dir.filePath(u"no/such/folder/x.png"_s)).isEmpty())
        << "a file that cannot be written is an error text";
}
