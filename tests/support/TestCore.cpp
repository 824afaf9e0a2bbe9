#include "TestCore.h"

namespace testcore {

CoreLibrary &library()
{
    static std::unique_ptr<CoreLibrary> core = CoreLibrary::open();
    return *core;
}

CoreControl &control()
{
    static CoreControl control(library());
    return control;
}

} // namespace testcore

void CoreTest::SetUp()
{
    testcore::control().reset();
    testcore::control().request({{"cmd", "dataDir"}, {"path", m_dataDir.path().toStdString()}});
    m_impl = std::make_unique<QuorvaneImpl>(testcore::library(), m_bindings);
}

void CoreTest::TearDown()
{
    m_impl.reset();
}
