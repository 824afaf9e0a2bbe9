// The home page's service model tells the window what keeps the settings from working.

#include "models/cm/ServerModel.h"

#include <filesystem>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "ModelTest.h"
#include "models/session/FFI.h"

using namespace Qt::StringLiterals;

namespace fs = std::filesystem;

class ServerModelTest : public ModelTest
{
};

TEST_F(ServerModelTest, AnUnreadableStoreReachesTheMainErrorAndClearsWhenMended)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder / "local.json"); // a folder where the store's file should be
    ModelContext &window = openedContext();
    control().request({{"cmd", "dataDir"}, {"path", folder.string()}});
    FFI ffi(window);
    ServerModel &model = ffi.serverModel();
    QSignalSpy changes(&model, &ServerModel::mainErrorChanged);

    testcore::resultOf(model.updateMainError());
    EXPECT_TRUE(model.mainError().contains(u"local.json"_s)) << model.mainError().toStdString();
    ASSERT_EQ(changes.size(), 1);

    testcore::resultOf(model.updateMainError());
    EXPECT_EQ(changes.size(), 1) << "the same text is not announced again";

    fs::remove(folder / "local.json");
    // The stores are opened afresh.
    control().request({{"cmd", "dataDir"}, {"path", folder.string()}});
    testcore::resultOf(model.updateMainError());
    EXPECT_EQ(model.mainError(), QString());
    EXPECT_EQ(changes.size(), 2);
}
