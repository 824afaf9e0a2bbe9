// Asynchronous calls and their window's binding: a call still waiting when the binding goes is
// cancelled, and the core's late answer is refused.

#include "TestCore.h"

using namespace Qt::StringLiterals;

TEST(PendingCall, ACallStillWaitingWhenItsBindingGoesIsCancelledAndItsLateAnswerRefused)
{
    CoreControl &control = testcore::control();
    control.reset();
    QTemporaryDir dataDir;
    control.request({{"cmd", "dataDir"}, {"path", dataDir.path().toStdString()}});
    BindingTypeSet bindings;
    auto binding = std::make_unique<QuorvaneImpl>(testcore::library(), bindings);

    control.script("main_get_option", {{"silent", true}});
    QFuture<QString> never = binding->mainGetOption(u"a"_s);
    control.script("main_get_option", {{"value", "late"}, {"delayMs", 100}});
    QFuture<QString> late = binding->mainGetOption(u"b"_s);
    const auto postsBefore = control.stats()["posts"].get<int>();

    binding.reset();
    EXPECT_TRUE(never.isCanceled());
    EXPECT_TRUE(late.isCanceled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.stats()["posts"].get<int>() > postsBefore; }));
    const nlohmann::json recent = control.stats()["recent"];
    EXPECT_FALSE(recent.back()[1].get<bool>()) << "the late answer found its port closed";
}
