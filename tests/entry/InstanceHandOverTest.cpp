// Which starts hand over to a running main window, and which become the running one.

#include <gtest/gtest.h>

#include "entry/LaunchRole.h"
#include "platform/SingleInstance.h"

using namespace Qt::StringLiterals;

namespace {

/// Records what a start asked for and answers as told.
class FakeSingleInstance : public SingleInstance
{
public:
    Start answer = Start::Alone;
    bool mayHandOver = false;
    bool becomeRunning = false;

    Start start(const QStringList &, bool handOver, bool running) override
    {
        mayHandOver = handOver;
        becomeRunning = running;
        return answer;
    }
};

} // namespace

TEST(InstanceHandOver, OnlyConnectionManagerAndInstallerStartsRunOnTheirOwn)
{
    const struct {
        QStringList arguments;
        bool mayHandOver;
        bool becomeRunning;
    } cases[] = {
        {{}, true, true},
        {{u"velthar://connect/123"_s}, true, true},
        {{u"--connect"_s, u"123"_s}, true, true},
        {{u"--cm"_s}, false, false},
        {{u"--install"_s}, false, false},
        {{u"--connect"_s, u"123"_s, u"--cm"_s}, false, true}, // "--cm" later: its own main window
        {{u"--cm-x"_s}, true, true},
        {{u"multi_window"_s, u"3"_s, u"{}"_s}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        FakeSingleInstance instance;
        EXPECT_FALSE(handedToRunningInstance(instance, c.arguments));
        EXPECT_EQ(instance.mayHandOver, c.mayHandOver);
        EXPECT_EQ(instance.becomeRunning, c.becomeRunning);
    }
    FakeSingleInstance running;
    running.answer = SingleInstance::Start::HandedOver;
    EXPECT_TRUE(handedToRunningInstance(running, {}));
}
